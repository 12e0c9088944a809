// The real-time marquee: items and their pictures, the collection, the timer thread, ticks and painting.
#include "widgets/realtimemarquee.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <thread>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <pthread.h>
#endif
#include <sched.h>

namespace {

// Events the timer thread posts to the UI thread.
const QEvent::Type kRefreshEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
// Custom event types are registered once, at static initialisation, so each one is a distinct type
// that `event()` can dispatch on.
const QEvent::Type kWrapEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
// Asks the UI thread to look again at which link, if any, is under the mouse after the pictures
// have moved.
const QEvent::Type kCursorEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Clamps each side to 0..kMarqueeMaxBitmapSide, then narrows the width so width times height stays
// within kMarqueeMaxBitmapPixels. For example, with a pixel limit of P and a height of 20, any
// width above P/20 becomes P/20. The product is taken in 64 bits so large sides cannot overflow
// `int`, and a negative side comes out as 0, which gives an empty size.
QSize limitBitmapSize(int width, int height)
{
    int w = std::clamp(width, 0, kMarqueeMaxBitmapSide);
    const int h = std::clamp(height, 0, kMarqueeMaxBitmapSide);
    if (h > 0 && static_cast<int64_t>(w) * h > kMarqueeMaxBitmapPixels)
        w = static_cast<int>(kMarqueeMaxBitmapPixels / h);
    return {w, h};
}

// Locks the item's marquee, when the item has one.
class ItemLock {
public:
    // An item with no collection, or a collection with no marquee, takes no lock at all.
    explicit ItemLock(const TMarqueeItem* item) : fMarquee(item->Marquee())
    {
        if (fMarquee)
            fMarquee->Lock();
    }
    ~ItemLock()
    {
        if (fMarquee)
            fMarquee->Unlock();
    }
    // Not copyable, so each Lock is paired with exactly one Unlock.
    ItemLock(const ItemLock&) = delete;
    ItemLock& operator=(const ItemLock&) = delete;

private:
    TRealTimeMarquee* fMarquee;
};

} // namespace

// A one-shot timer on a thread of its own: Arm sets the next deadline, the thread calls the
// handler once it has passed. A condition variable on the monotonic clock wakes well within a
// millisecond, independent of any event loop.
class TMarqueeTimer {
public:
    // The thread is started in the initialiser list; `fThread` is declared last, so every member
    // that `Run` reads is already constructed.
    explicit TMarqueeTimer(std::function<void()> fire) : fFire(std::move(fire)), fThread([this] { Run(); }) {}
    // `fQuit` is set under the mutex before notifying, so the thread cannot miss the wake-up.
    // `join` also waits for a handler that is already running, which is why the marquee destroys
    // the timer without holding its lock.
    ~TMarqueeTimer()
    {
        {
            std::lock_guard<std::mutex> g(fMutex);
            fQuit = true;
        }
        fWake.notify_all();
        fThread.join();
    }
    // Replaces any earlier deadline. The notify makes a thread that is idle, or waiting on an
    // older deadline, look again.
    void Arm(uint32_t ms)
    {
        {
            std::lock_guard<std::mutex> g(fMutex);
            fArmed = true;
            fDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        }
        fWake.notify_all();
    }
    // Does not wake the thread. A thread in `wait_until` times out, finds `fArmed` false and goes
    // back to waiting. A handler that is already running is not stopped.
    void Cancel()
    {
        std::lock_guard<std::mutex> g(fMutex);
        fArmed = false;
    }

private:
    void Run()
    {
        // Like a system timer thread, ask for a real-time slot so busy threads elsewhere do not
        // delay the ticks; without the permission for it the thread just keeps normal priority.
#ifdef Q_OS_WIN
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
#else
        sched_param param{};
        param.sched_priority = 1;
        pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
#endif
        std::unique_lock<std::mutex> lk(fMutex);
        // Every wake, including a spurious one, rechecks the state from the top.
        while (!fQuit) {
            if (!fArmed) {
                fWake.wait(lk);
                continue;
            }
            // Also covers an early wake and an Arm that moved the deadline later.
            if (std::chrono::steady_clock::now() < fDeadline) {
                fWake.wait_until(lk, fDeadline);
                continue;
            }
            // Cleared before firing, so one Arm yields at most one call; the handler re-arms it
            // through StartTimer when it should go on.
            fArmed = false;
            // The handler takes the control's lock, which is held while arming: never call it
            // with this mutex held.
            lk.unlock();
            fFire();
            lk.lock();
        }
    }

    // Runs on the timer thread each time a deadline passes.
    std::function<void()> fFire;
    std::mutex fMutex;
    std::condition_variable fWake;
    // `fArmed`, `fQuit` and `fDeadline` are shared with the thread and read or written only under
    // `fMutex`.
    bool fArmed = false;
    bool fQuit = false;
    std::chrono::steady_clock::time_point fDeadline;
    std::thread fThread; // last: it starts running at construction
};

// ---- bitmap and canvas ----

void TMarqueeBitmap::SetSize(int width, int height)
{
    // An empty size leaves a null image, and callers test `isNull()` before painting; a non-empty
    // image starts filled with `Color`.
    const QSize s = limitBitmapSize(width, height);
    if (s.isEmpty()) {
        Image = QImage();
        return;
    }
    Image = QImage(s, QImage::Format_RGB32);
    Image.fill(Color);
}

// A 1x1 image gives the canvas a device to measure text on; nothing drawn on it is kept.
TCompatibleCanvas::TCompatibleCanvas() : fDevice(1, 1, QImage::Format_RGB32) { SetDevice(&fDevice); }

// ---- item ----

TMarqueeItem::TMarqueeItem(TMarqueeCollection* collection) : fCollection(collection) {}

TMarqueeItem::~TMarqueeItem() = default;

TRealTimeMarquee* TMarqueeItem::Marquee() const { return fCollection ? fCollection->Marquee() : nullptr; }

// Linear search through the collection; -1 when the item has no collection.
int TMarqueeItem::Index() const { return fCollection ? fCollection->IndexOf(this) : -1; }

QString TMarqueeItem::Text() const
{
    // Read under the same lock as the setters, so a reader on another thread never sees a
    // half-written string.
    ItemLock lock(this);
    return fText;
}

TMarqueeStyle TMarqueeItem::Style() const { return fStyle; }

TMarqueeAlignment TMarqueeItem::Alignment() const { return fAlignment; }

// An equal value changes nothing and sends no notification. A new value drops the rendered
// picture, so the next Width, Height or Draw renders it again.
void TMarqueeItem::SetText(const QString& value)
{
    ItemLock lock(this);
    if (value == fText)
        return;
    fText = value;
    if (fPrepared)
        Unprepare();
    Changed();
}

void TMarqueeItem::SetStyle(TMarqueeStyle value)
{
    ItemLock lock(this);
    if (value == fStyle)
        return;
    fStyle = value;
    if (fPrepared)
        Unprepare();
    Changed();
}

// Only a vertical marquee renders again here. Horizontally, WalkItems places the existing picture
// by alignment.
void TMarqueeItem::SetAlignment(TMarqueeAlignment value)
{
    ItemLock lock(this);
    if (value == fAlignment)
        return;
    fAlignment = value;
    // Across a horizontal marquee the alignment only places the picture; vertical text is wrapped with it.
    TRealTimeMarquee* m = Marquee();
    if (fPrepared && m && m->Orientation() == moVertical)
        Unprepare();
    Changed();
}

// The source is read before this item's lock is taken, so the locks of two different marquees are
// never held together. Only text and style are copied; the collection's Assign copies alignment
// and tag itself.
void TMarqueeItem::Assign(const TMarqueeItem& source)
{
    if (&source == this)
        return;
    const QString text = source.Text();
    const TMarqueeStyle style = source.Style();
    ItemLock lock(this);
    SetText(text);
    SetStyle(style);
}

QString TMarqueeItem::DisplayName() const
{
    const QString t = Text();
    return t.isEmpty() ? QStringLiteral("TMarqueeItem") : t;
}

bool TMarqueeItem::Showing() const
{
    TRealTimeMarquee* m = Marquee();
    if (!m)
        return false;
    std::lock_guard<std::recursive_mutex> g(m->CS);
    return m->fRing.Showing(Index());
}

void TMarqueeItem::Changed()
{
    if (fCollection)
        fCollection->Changed(this);
}

// Keeps the links object and only empties it; size and picture go back to empty until the next
// Prepare.
void TMarqueeItem::Unprepare()
{
    ItemLock lock(this);
    if (!fPrepared)
        return;
    fPrepared = false;
    if (fLinks)
        fLinks->Clear();
    fBitmap.Image = QImage();
    fSize = QSize(0, 0);
}

// Renders whenever it is called, while Width, Height and Draw call it only when the item is not
// prepared. Links are cleared first, so text and owner-draw items end up with none. `fPrepared` is
// set even when the picture is empty, so an empty item is not rendered again on every call.
void TMarqueeItem::Prepare()
{
    ItemLock lock(this);
    if (fLinks)
        fLinks->Clear();
    switch (fStyle) {
    case msText: PrepareText(); break;
    case msHTML: PrepareHTML(); break;
    case msOwnerDraw: PrepareOwnerDraw(); break;
    }
    // Whatever the preparation made, the picture keeps within the limits and matches the size.
    fSize = limitBitmapSize(fSize.width(), fSize.height());
    // Mainly for owner-draw pictures, whose size comes from the handler. For example, a picture
    // wider than the limit is cut down to its first `fSize.width()` columns.
    if (!fBitmap.Image.isNull() && fBitmap.Image.size() != fSize) {
        if (fSize.isEmpty())
            fBitmap.Image = QImage();
        else
            fBitmap.Image = fBitmap.Image.copy(QRect(QPoint(0, 0), fSize));
    }
    fPrepared = true;
}

// Vertical text is word-wrapped within the client width less one average character; horizontal
// text stays on a single line. The picture is one average character wider than the text, half on
// each side. For example, text measuring 120 with an average width of 8 gives a 128-wide picture,
// with the text drawn from 4 to 124.
void TMarqueeItem::PrepareText()
{
    TRealTimeMarquee* m = Marquee();
    const QFont font = m ? m->fItemFont : QFont();
    const bool vertical = m && m->fOrientation == moVertical;
    const bool rtl = m && m->fRightToLeft;
    // AlignAbsolute makes Left and Right mean screen sides whatever the layout direction, which is
    // why right-to-left mirroring is done by hand below.
    int flags = Qt::TextExpandTabs | Qt::TextDontClip | Qt::AlignAbsolute;
    int horizontal = Qt::AlignHCenter;
    if (vertical) {
        flags |= Qt::TextWordWrap;
        if (fAlignment == maLeftOrTop)
            horizontal = Qt::AlignLeft;
        else if (fAlignment == maRightOrBottom)
            horizontal = Qt::AlignRight;
    } else {
        flags |= Qt::TextSingleLine;
    }
    // Right-to-left controls mirror the alignment and read right to left.
    if (rtl && horizontal != Qt::AlignHCenter)
        horizontal = horizontal == Qt::AlignLeft ? Qt::AlignRight : Qt::AlignLeft;
    flags |= horizontal | Qt::AlignTop;

    TCompatibleCanvas measure;
    measure.Font = font;
    const QFontMetrics fm = measure.Metrics();
    const int avg = fm.averageCharWidth();
    QRect r;
    if (vertical) {
        // With no marquee, a 200-pixel client is assumed. `max(1, …)` keeps the wrap width
        // positive when the client is narrower than one average character.
        const int wrap = std::max(1, (m ? m->fClient.width() : 200) - avg);
        r = fm.boundingRect(QRect(0, 0, wrap, 0), flags, fText);
        // The bounding rectangle can be offset by the alignment; moving it to the origin keeps the
        // picture starting at 0,0.
        r.moveTopLeft(QPoint(0, 0));
    } else {
        r = QRect(QPoint(0, 0), fm.size(Qt::TextSingleLine | Qt::TextExpandTabs, fText));
    }
    r.setWidth(r.width() + avg);
    fSize = r.size();
    fBitmap.Color = m ? m->fItemColor : QColor(Qt::white);
    fBitmap.Font = font;
    fBitmap.SetSize(fSize.width(), fSize.height());
    // With a null picture the size stays measured, so layout still reserves the space, but nothing
    // is drawn.
    if (fBitmap.Image.isNull())
        return;
    QPainter p(&fBitmap.Image);
    p.setFont(font);
    p.setPen(m ? m->fItemTextColor : QColor(Qt::black));
    p.setBrush(Qt::NoBrush);
    p.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    const int half = avg / 2;
    p.drawText(r.adjusted(half, 0, -half, 0), flags, fText);
}

// Images named in the markup are fetched through DoImage, which uses the handler or loads a local
// file. Padding is one average character, as for plain text, and the links are collected in the
// same inset rectangle the document is drawn in.
void TMarqueeItem::PrepareHTML()
{
    TRealTimeMarquee* m = Marquee();
    TSimpleHTML doc(fText);
    doc.OnGetImage = [m](TSimpleHTML*, const QString& uri, QImage& image) {
        if (m)
            m->DoImage(uri, image);
    };
    TCompatibleCanvas measure;
    measure.Font = m ? m->fItemFont : QFont();
    measure.FontColor = m ? m->fItemTextColor : QColor(Qt::black);
    measure.TextFlags = (m && m->fRightToLeft) ? kTextFlagRtlReading : 0;
    const QSize extent = doc.Extend(&measure);
    const int avg = measure.Metrics().averageCharWidth();
    fSize = QSize(extent.width() + avg, extent.height());
    fBitmap.Color = m ? m->fItemColor : QColor(Qt::white);
    fBitmap.Font = measure.Font;
    fBitmap.SetSize(fSize.width(), fSize.height());
    const int half = avg / 2;
    const QRect r = QRect(0, 0, fSize.width(), fSize.height()).adjusted(half, 0, -half, 0);
    if (!fBitmap.Image.isNull()) {
        QPainter p(&fBitmap.Image);
        TCanvas canvas(&p);
        canvas.Font = measure.Font;
        canvas.FontColor = measure.FontColor;
        canvas.Brush = QBrush(fBitmap.Color);
        canvas.TextFlags = measure.TextFlags;
        doc.Draw(&canvas, r);
    }
    if (!fLinks)
        fLinks = std::make_unique<TSimpleLinks>();
    // Measured on the same resolution as the picture, so the areas are in picture coordinates.
    doc.CollectLinks(&measure, r, fLinks.get());
}

// The picture is cleared first, so the item's size is whatever the handler leaves in
// `fBitmap.Image`; with no handler that is empty.
void TMarqueeItem::PrepareOwnerDraw()
{
    TRealTimeMarquee* m = Marquee();
    fBitmap.Image = QImage();
    fBitmap.Color = m ? m->fItemColor : QColor(Qt::white);
    fBitmap.Font = m ? m->fItemFont : QFont();
    if (m)
        m->DoDrawItem(this, fBitmap);
    fSize = fBitmap.Image.size();
}

// Renders on demand, so asking for a size can cost a full render.
int TMarqueeItem::Width()
{
    ItemLock lock(this);
    if (!fPrepared)
        Prepare();
    return fSize.width();
}

int TMarqueeItem::Height()
{
    ItemLock lock(this);
    if (!fPrepared)
        Prepare();
    return fSize.height();
}

// The item's length along the direction of scrolling: height in a vertical marquee, width
// otherwise.
int TMarqueeItem::Extent()
{
    TRealTimeMarquee* m = Marquee();
    return m && m->fOrientation == moVertical ? Height() : Width();
}

// Skips the draw when the picture lies wholly outside the clip, or outside the device when there
// is no clip.
void TMarqueeItem::Draw(QPainter& painter, int x, int y)
{
    ItemLock lock(this);
    if (!fPrepared)
        Prepare();
    const QRect visible = painter.hasClipping() ? painter.clipBoundingRect().toAlignedRect()
                                                : QRect(0, 0, painter.device()->width(), painter.device()->height());
    if (fBitmap.Image.isNull() || !QRect(QPoint(x, y), fSize).intersects(visible))
        return;
    painter.drawImage(QPoint(x, y), fBitmap.Image);
}

// `x` and `y` are relative to the picture's top-left. Only a prepared HTML item with collected
// links can answer.
bool TMarqueeItem::LinkAt(int x, int y, QString& link)
{
    ItemLock lock(this);
    if (!fPrepared || fStyle != msHTML || !fLinks || fLinks->Count() == 0)
        return false;
    const int i = fLinks->IndexOfLinkAt(x, y);
    if (i < 0)
        return false;
    link = fLinks->Links(i);
    return true;
}

// ---- collection ----

TMarqueeCollection::TMarqueeCollection(TRealTimeMarquee* marquee) : fMarquee(marquee) {}

TMarqueeCollection::~TMarqueeCollection() = default;

TMarqueeItem* TMarqueeCollection::Add() { return Insert(Count()); }

// Out-of-range indexes are clamped rather than rejected. For example, with 4 items, Insert(-3)
// inserts at 0 and Insert(99) inserts at 4. Changed(nullptr) reports a change to the list rather
// than to one item.
TMarqueeItem* TMarqueeCollection::Insert(int index)
{
    if (fMarquee)
        fMarquee->Lock();
    index = std::clamp(index, 0, Count());
    fItems.insert(fItems.begin() + index, std::make_unique<TMarqueeItem>(this));
    TMarqueeItem* item = fItems[static_cast<size_t>(index)].get();
    Changed(nullptr);
    if (fMarquee)
        fMarquee->Unlock();
    return item;
}

// An out-of-range index is silently ignored and sends no notification.
void TMarqueeCollection::Delete(int index)
{
    if (fMarquee)
        fMarquee->Lock();
    if (index >= 0 && index < Count()) {
        fItems.erase(fItems.begin() + index);
        Changed(nullptr);
    }
    if (fMarquee)
        fMarquee->Unlock();
}

// The batch turns the whole clear into a single list update at EndUpdate.
void TMarqueeCollection::Clear()
{
    BeginUpdate();
    fItems.clear();
    EndUpdate();
}

int TMarqueeCollection::IndexOf(const TMarqueeItem* item) const
{
    for (size_t i = 0; i < fItems.size(); ++i)
        if (fItems[i].get() == item)
            return static_cast<int>(i);
    return -1;
}

// Batches nest. The marquee lock is held from Begin to End, and each item's Changed is held back
// until the outermost EndUpdate.
void TMarqueeCollection::BeginUpdate()
{
    if (fMarquee)
        fMarquee->Lock();
    ++fUpdateCount;
}

void TMarqueeCollection::EndUpdate()
{
    // The guard keeps the count from going below zero; only the call that brings it to zero sends
    // the one list update.
    if (fUpdateCount > 0 && --fUpdateCount == 0)
        Update(nullptr);
    if (fMarquee)
        fMarquee->Unlock();
}

// Any style other than msHTML loads as plain text. Each Add inside the batch sends no notification
// of its own.
void TMarqueeCollection::LoadFromStrings(const QStringList& strings, TMarqueeTextStyle textStyle)
{
    BeginUpdate();
    fItems.clear();
    for (const QString& line : strings) {
        TMarqueeItem* item = Add();
        item->SetText(line);
        item->SetStyle(textStyle == msHTML ? msHTML : msText);
    }
    EndUpdate();
}

// Saves text only; style, alignment and tag are not kept.
void TMarqueeCollection::SaveToStrings(QStringList& strings) const
{
    if (fMarquee)
        fMarquee->Lock();
    strings.clear();
    for (const auto& item : fItems)
        strings << item->Text();
    if (fMarquee)
        fMarquee->Unlock();
}

void TMarqueeCollection::Assign(const TMarqueeCollection& source)
{
    if (&source == this)
        return;
    BeginUpdate();
    fItems.clear();
    for (int i = 0; i < source.Count(); ++i) {
        TMarqueeItem* item = Add();
        item->Assign(*source.Items(i));
        // Alignment and tag are copied here because the item's Assign leaves them out.
        item->SetAlignment(source.Items(i)->Alignment());
        item->SetTag(source.Items(i)->Tag());
    }
    EndUpdate();
}

void TMarqueeCollection::UnprepareAll()
{
    if (fMarquee)
        fMarquee->Lock();
    for (const auto& item : fItems)
        item->Unprepare();
    if (fMarquee)
        fMarquee->Unlock();
}

// While a batch is open, notifications are dropped; EndUpdate sends one list-wide update in their
// place.
void TMarqueeCollection::Changed(TMarqueeItem* item)
{
    if (fUpdateCount == 0)
        Update(item);
}

void TMarqueeCollection::Update(TMarqueeItem* item)
{
    if (fMarquee)
        fMarquee->ItemChanged(item);
}

// ---- marquee ----

int TRealTimeMarquee::RingItems::ItemCount() const { return fMarquee->fItems ? fMarquee->fItems->Count() : 0; }

// Calling Extent can render the item if it is not prepared yet.
int TRealTimeMarquee::RingItems::ItemExtent(int index) { return fMarquee->fItems->Items(index)->Extent(); }

bool TRealTimeMarquee::RingItems::ItemPrepared(int index) const { return fMarquee->fItems->Items(index)->Prepared(); }

TRealTimeMarquee::TRealTimeMarquee(QWidget* parent) : QWidget(parent)
{
    // Every pixel is painted by the control, so nothing is erased first and scrolling can move
    // the pixels already on screen.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Mouse tracking delivers move events without a button held, so the link cursor follows
    // hovering.
    setMouseTracking(true);
    fItems = std::make_unique<TMarqueeCollection>(this);
    fOrientation = moHorizontal;
    fSpacing = 100;
    fLoopSpacing = 100;
    fRing.Step = 1;
    // Goes through SetInterval so the value is clamped and the resolution is derived from it.
    SetInterval(10);
    resize(200, 20);
    // Set directly because no resize event has been handled yet, and the gaps below are computed
    // from it.
    fClient = QSize(200, 20);
    TakeLooks();
    RecomputeGaps();
}

// The timer is stopped under the lock, but its thread is joined outside it: a TimerTick in
// progress takes the same lock and must be able to finish.
TRealTimeMarquee::~TRealTimeMarquee()
{
    {
        std::lock_guard<std::recursive_mutex> g(CS);
        DestroyWnd();
    }
    // Joined without the lock: a tick in flight needs it to finish.
    fTimer.reset();
    std::lock_guard<std::recursive_mutex> g(CS);
    fItems.reset();
}

// Runs on first show. Until then, Invalidate and PostRefresh do nothing and StartTimer refuses to
// arm.
void TRealTimeMarquee::CreateWnd()
{
    std::lock_guard<std::recursive_mutex> g(CS);
    fWindowCreated = true;
    fClient = size();
    RecomputeGaps();
    UpdateTimer();
}

void TRealTimeMarquee::DestroyWnd()
{
    std::lock_guard<std::recursive_mutex> g(CS);
    StopTimer();
    fWindowCreated = false;
}

// ---- properties ----

bool TRealTimeMarquee::Active() const
{
    std::lock_guard<std::recursive_mutex> g(CS);
    return fRing.Active;
}

void TRealTimeMarquee::SetActive(bool value)
{
    std::lock_guard<std::recursive_mutex> g(CS);
    fRing.Active = value;
    UpdateTimer();
}

uint32_t TRealTimeMarquee::Interval() const
{
    std::lock_guard<std::recursive_mutex> g(CS);
    return fInterval;
}

// A new interval applies from the next Arm; a deadline already set is left as it is. For example,
// 10 ms gives a resolution of 1.
void TRealTimeMarquee::SetInterval(uint32_t value)
{
    std::lock_guard<std::recursive_mutex> g(CS);
    value = std::clamp(value, kTimerPeriodMin, kTimerPeriodMax);
    if (value == fInterval)
        return;
    fInterval = value;
    // The resolution asked of the timer; the monotonic clock the timer thread waits on is finer
    // than any value this takes, so there is no system request to begin or end.
    fResolution = fInterval / 10;
}

uint32_t TRealTimeMarquee::Resolution() const
{
    std::lock_guard<std::recursive_mutex> g(CS);
    return fResolution;
}

uint8_t TRealTimeMarquee::Step() const
{
    std::lock_guard<std::recursive_mutex> g(CS);
    return static_cast<uint8_t>(fRing.Step);
}

// Zero becomes 1, so an active marquee always moves at least one pixel per tick.
void TRealTimeMarquee::SetStep(uint8_t value)
{
    std::lock_guard<std::recursive_mutex> g(CS);
    fRing.Step = value == 0 ? 1 : value;
}

TPercent TRealTimeMarquee::Spacing() const
{
    std::lock_guard<std::recursive_mutex> g(CS);
    return fSpacing;
}

// Capped at 100 percent; the gaps are recomputed against the current client extent and the layout
// is refreshed.
void TRealTimeMarquee::SetSpacing(TPercent value)
{
    std::lock_guard<std::recursive_mutex> g(CS);
    value = std::min<TPercent>(value, 100);
    if (value == fSpacing)
        return;
    fSpacing = value;
    RecomputeGaps();
    RecalcLayout();
    Invalidate();
}

TPercent TRealTimeMarquee::LoopSpacing() const
{
    std::lock_guard<std::recursive_mutex> g(CS);
    return fLoopSpacing;
}

void TRealTimeMarquee::SetLoopSpacing(TPercent value)
{
    std::lock_guard<std::recursive_mutex> g(CS);
    value = std::min<TPercent>(value, 100);
    if (value == fLoopSpacing)
        return;
    fLoopSpacing = value;
    RecomputeGaps();
    RecalcLayout();
    Invalidate();
}

uint32_t TRealTimeMarquee::NumLoops() const
{
    std::lock_guard<std::recursive_mutex> g(CS);
    return fRing.NumLoops;
}

void TRealTimeMarquee::SetNumLoops(uint32_t value)
{
    std::lock_guard<std::recursive_mutex> g(CS);
    fRing.NumLoops = value;
}

TMarqueeOrientation TRealTimeMarquee::Orientation() const
{
    std::lock_guard<std::recursive_mutex> g(CS);
    return fOrientation;
}

// All items are rendered again, and the ring restarts from its beginning and repaints.
void TRealTimeMarquee::SetOrientation(TMarqueeOrientation value)
{
    std::lock_guard<std::recursive_mutex> g(CS);
    if (value == fOrientation)
        return;
    fOrientation = value;
    // Text is laid out differently across the two directions, so every item is rendered again.
    fItems->UnprepareAll();
    RecomputeGaps();
    Reset();
}

void TRealTimeMarquee::SetItems(const TMarqueeCollection& value) { fItems->Assign(value); }

QColor TRealTimeMarquee::Color() const { return palette().color(backgroundRole()); }

// Setting the palette delivers a PaletteChange, which changeEvent turns into TakeLooks and a fresh
// render of every item.
void TRealTimeMarquee::SetColor(const QColor& value)
{
    QPalette pal = palette();
    pal.setColor(backgroundRole(), value);
    setPalette(pal);
}

uint32_t TRealTimeMarquee::LoopCount() const
{
    std::lock_guard<std::recursive_mutex> g(CS);
    return fRing.LoopsEnded;
}

int TRealTimeMarquee::VisibleCount() const
{
    std::lock_guard<std::recursive_mutex> g(CS);
    return fRing.VisibleCount;
}

// Non-zero from StartTimer until the tick that consumes that arming.
bool TRealTimeMarquee::TimerArmed() const
{
    std::lock_guard<std::recursive_mutex> g(CS);
    return fTimerID != 0;
}

QString TRealTimeMarquee::ActiveLink() const
{
    std::lock_guard<std::recursive_mutex> g(CS);
    return fActiveLink;
}

void TRealTimeMarquee::SetOnDrawItem(TMarqueeDrawItemEvent handler)
{
    std::lock_guard<std::recursive_mutex> g(CS);
    fOnDrawItem = std::move(handler);
}

void TRealTimeMarquee::SetOnImage(TMarqueeImageEvent handler)
{
    std::lock_guard<std::recursive_mutex> g(CS);
    fOnImage = std::move(handler);
}

// Set without the lock. The link, wrap, mouse and click handlers are invoked only from UI-thread
// event handling here, while the image and draw handlers, called from Prepare under the lock, are
// set under it.
void TRealTimeMarquee::SetOnLink(TMarqueeLinkEvent handler) { fOnLink = std::move(handler); }

void TRealTimeMarquee::SetOnWrap(TNotifyEvent handler) { fOnWrap = std::move(handler); }

void TRealTimeMarquee::SetOnMouseEnter(TNotifyEvent handler) { fOnMouseEnter = std::move(handler); }

void TRealTimeMarquee::SetOnMouseLeave(TNotifyEvent handler) { fOnMouseLeave = std::move(handler); }

void TRealTimeMarquee::SetOnClick(TNotifyEvent handler) { fOnClick = std::move(handler); }

void TRealTimeMarquee::SetFramePeriod(std::chrono::milliseconds period)
{
    std::lock_guard<std::recursive_mutex> g(CS);
    // A negative period is treated as 0, which posts a refresh on every tick.
    fFramePeriod = std::max(period, std::chrono::milliseconds(0));
}

// The observer is called on the timer thread after each tick, once the lock has been released.
void TRealTimeMarquee::SetTickObserver(std::function<void()> observer)
{
    std::lock_guard<std::recursive_mutex> g(CS);
    fTickObserver = std::move(observer);
}

// ---- events raised ----

void TRealTimeMarquee::DoMouseEnter()
{
    if (fOnMouseEnter)
        fOnMouseEnter(this);
}

void TRealTimeMarquee::DoMouseLeave()
{
    if (fOnMouseLeave)
        fOnMouseLeave(this);
}

void TRealTimeMarquee::DoWrap()
{
    if (fOnWrap)
        fOnWrap(this);
}

// With no handler, a non-empty link is opened through the desktop services. `fromUserInput` also
// accepts a bare host or a local path.
void TRealTimeMarquee::DoLink(const QString& link)
{
    if (fOnLink)
        fOnLink(this, link);
    else if (!link.isEmpty())
        QDesktopServices::openUrl(QUrl::fromUserInput(link));
}

// Without a handler, only an existing local file is loaded, and a failed load leaves `image` null.
void TRealTimeMarquee::DoImage(const QString& uri, QImage& image)
{
    if (fOnImage) {
        fOnImage(this, uri, image);
    } else if (!uri.isEmpty() && QFileInfo(uri).isFile()) {
        if (!image.load(uri))
            image = QImage();
    }
}

void TRealTimeMarquee::DoDrawItem(TMarqueeItem* item, TMarqueeBitmap& bitmap)
{
    if (fOnDrawItem)
        fOnDrawItem(this, item, bitmap);
}

// The click handler runs first, then any link under the cursor is followed.
void TRealTimeMarquee::Click()
{
    if (fOnClick)
        fOnClick(this);
    const QString link = ActiveLink();
    if (!link.isEmpty())
        DoLink(link);
}

// ---- ring, layout and timer ----

TMarqueeEntry TRealTimeMarquee::Entry() const
{
    if (fOrientation == moVertical)
        return TMarqueeEntry::Bottom;
    return fRightToLeft ? TMarqueeEntry::Left : TMarqueeEntry::Right;
}

int TRealTimeMarquee::ClientExtent() const { return fOrientation == moVertical ? fClient.height() : fClient.width(); }

void TRealTimeMarquee::RecomputeGaps()
{
    std::lock_guard<std::recursive_mutex> g(CS);
    fRing.SetGaps(ClientExtent(), fSpacing, fLoopSpacing);
}

// Copies the widget's font, colours, direction and enabled state, so rendering and ticks read
// these members instead of querying the widget.
void TRealTimeMarquee::TakeLooks()
{
    std::lock_guard<std::recursive_mutex> g(CS);
    fItemFont = font();
    fItemColor = palette().color(backgroundRole());
    fItemTextColor = palette().color(foregroundRole());
    fRightToLeft = layoutDirection() == Qt::RightToLeft;
    fEnabled = isEnabled();
}

void TRealTimeMarquee::Reset()
{
    std::lock_guard<std::recursive_mutex> g(CS);
    fRing.Reset();
    Invalidate();
}

// Does nothing before the window exists. The cursor is also checked, because the item under the
// mouse may have changed.
void TRealTimeMarquee::Invalidate()
{
    std::lock_guard<std::recursive_mutex> g(CS);
    if (!fWindowCreated)
        return;
    fFullRepaint = true;
    PostRefresh();
    if (fMouseIsInside && fEnabled)
        QCoreApplication::postEvent(this, new QEvent(kCursorEvent));
}

// A null item means the list changed: layout is redone only if something is on screen, and the
// timer is started or stopped because the count may have reached or left zero. A single item
// relayouts only while it is showing.
void TRealTimeMarquee::ItemChanged(TMarqueeItem* item)
{
    std::lock_guard<std::recursive_mutex> g(CS);
    if (!item) {
        if (fRing.VisibleCount != 0) {
            RecalcLayout();
            Invalidate();
        }
        UpdateTimer();
    } else if (item->Showing()) {
        RecalcLayout();
        Invalidate();
    }
}

void TRealTimeMarquee::RecalcLayout()
{
    std::lock_guard<std::recursive_mutex> g(CS);
    fRing.RecalcLayout(ClientExtent());
}

void TRealTimeMarquee::UpdateTimer()
{
    std::lock_guard<std::recursive_mutex> g(CS);
    if (fRing.Active && fWindowCreated && fItems && fItems->Count() > 0)
        StartTimer();
    else
        StopTimer();
}

// Already armed is a no-op, so repeated calls never push the deadline back. The thread is created
// on first use. The serial skips 0, which means "not armed", when it wraps.
void TRealTimeMarquee::StartTimer()
{
    std::lock_guard<std::recursive_mutex> g(CS);
    if (fTimerID != 0 || !fWindowCreated)
        return;
    if (!fTimer)
        fTimer = std::make_unique<TMarqueeTimer>([this] { TimerTick(); });
    if (++fTimerSerial == 0)
        fTimerSerial = 1;
    fTimerID = fTimerSerial;
    fTimer->Arm(fInterval);
}

// A tick already past its deadline finds `fTimerID` at 0 and returns without moving anything.
void TRealTimeMarquee::StopTimer()
{
    std::lock_guard<std::recursive_mutex> g(CS);
    if (fTimer)
        fTimer->Cancel();
    fTimerID = 0;
    // Ticks of the last frame may still owe their pixels to the screen.
    if (fPendingScroll > 0)
        PostRefresh();
}

// Runs on the timer thread. A zero `fTimerID` means the timer was stopped after it fired, so the
// tick is dropped. Clearing the ID lets the StartTimer below arm it again.
void TRealTimeMarquee::TimerTick()
{
    bool wrapped = false;
    bool cursor = false;
    std::function<void()> observer;
    {
        std::lock_guard<std::recursive_mutex> g(CS);
        if (fTimerID == 0 || fItems->Count() == 0)
            return;
        fTimerID = 0;
        wrapped = fRing.Tick(ClientExtent());
        // The pixels are moved on the UI thread; until then they are owed.
        fPendingScroll = std::min(fPendingScroll + fRing.Step, INT_MAX / 2);
        // Moving the pixels costs the UI thread and the display far more than a tick; once a frame
        // is enough for the eye, and whole ticks per frame keep every move the same size.
        const auto now = std::chrono::steady_clock::now();
        // For example, with a 10 ms interval and a 40 ms frame period, about four ticks accumulate
        // and one refresh scrolls by 4 × Step pixels. A wrap or a stop always posts, so that state
        // reaches the screen at once.
        if (!fRing.Active || wrapped || now - fLastRefreshPost >= fFramePeriod) {
            fLastRefreshPost = now;
            PostRefresh();
        }
        cursor = fMouseIsInside && fEnabled;
        observer = fTickObserver;
        // Re-armed before the lock goes: armed after it, a tick could revive a timer that the
        // UI thread has just stopped by switching Active off.
        if (fRing.Active)
            StartTimer();
        // Posted under the lock, which event() takes before reading them, so making an event here
        // is ordered before its use there; posting never waits for the UI thread.
        if (cursor)
            QCoreApplication::postEvent(this, new QEvent(kCursorEvent));
        if (wrapped)
            QCoreApplication::postEvent(this, new QEvent(kWrapEvent));
    }
    // Called without the lock, so the observer may take it or call back into the control.
    if (observer)
        observer();
}

void TRealTimeMarquee::PostRefresh()
{
    // Called under the lock; one refresh in the queue is enough however many ticks pass.
    if (fRefreshPosted || !fWindowCreated)
        return;
    // The flag is cleared in Refresh, so at most one refresh event is queued at a time.
    fRefreshPosted = true;
    QCoreApplication::postEvent(this, new QEvent(kRefreshEvent));
}

void TRealTimeMarquee::Refresh()
{
    // A nested call re-queues itself instead of painting inside the refresh already running.
    if (fInRefresh) { // a DUR pause handles events while an item is rendered: come back afterwards
        std::lock_guard<std::recursive_mutex> g(CS);
        fRefreshPosted = false;
        PostRefresh();
        return;
    }
    fInRefresh = true;
    Frame frame;
    int delta = 0;
    bool full = false;
    {
        std::lock_guard<std::recursive_mutex> g(CS);
        fRefreshPosted = false;
        delta = fPendingScroll;
        fPendingScroll = 0;
        // A move as large as the client extent would scroll every pixel out of view, so the whole
        // control is painted instead. For example, a 250-pixel delta on a 200-wide horizontal
        // control becomes a full repaint.
        full = fFullRepaint || delta >= ClientExtent();
        fFullRepaint = false;
        // A hidden control drops the owed pixels instead of scrolling them.
        if (!isVisible()) {
            full = false;
            delta = 0;
        } else if (full || delta > 0) {
            frame = TakeFrame(rect());
        }
    }
    // The pixels move by exactly what the ticks moved up to the frame, and the uncovered strip
    // is painted from that frame; the lock is not held meanwhile, so ticks never wait on the display.
    fRefreshFrame = &frame;
    if (full) {
        repaint();
    } else if (delta > 0) {
        const int w = width(), h = height();
        // For example, entering at the right with delta 3 on a 200-wide control shifts the pixels
        // 3 to the left and repaints only x 197 to 199.
        switch (Entry()) {
        case TMarqueeEntry::Right:
            scroll(-delta, 0);
            repaint(QRect(w - delta, 0, delta, h));
            break;
        case TMarqueeEntry::Left:
            scroll(delta, 0);
            repaint(QRect(0, 0, delta, h));
            break;
        case TMarqueeEntry::Bottom:
            scroll(0, -delta);
            repaint(QRect(0, h - delta, w, delta));
            break;
        }
    }
    // Cleared so that later paint events, outside Refresh, take a frame of their own.
    fRefreshFrame = nullptr;
    fInRefresh = false;
}

// Snapshots the visible pictures under the lock. QImage is implicitly shared, so keeping the
// pictures in the frame is cheap, and painting from it needs no lock.
TRealTimeMarquee::Frame TRealTimeMarquee::TakeFrame(const QRect& r)
{
    std::lock_guard<std::recursive_mutex> g(CS);
    Frame f;
    f.Color = fItemColor;
    if (fRing.VisibleCount == 0)
        return f;
    WalkItems(&r, [&](TMarqueeItem* item, QPoint p) {
        item->Width(); // rendered when needed
        const QImage& picture = item->Picture();
        if (!picture.isNull() && QRect(p, picture.size()).intersects(r))
            f.Pictures.emplace_back(p, picture);
    });
    return f;
}

void TRealTimeMarquee::PaintFrame(QPainter& painter, const Frame& frame, const QRect& r)
{
    // The background is filled with the item colour first, because the control paints opaquely and
    // nothing is erased for it.
    painter.fillRect(r, frame.Color);
    painter.save();
    painter.setClipRect(r, Qt::IntersectClip);
    for (const auto& [at, picture] : frame.Pictures)
        painter.drawImage(at, picture);
    painter.restore();
}

// The ring supplies each visible item's position along the scrolling axis; this code adds the
// position across it. For example, in a 20-high horizontal control an item 14 high has 6 spare
// pixels: centred at 3, at 0 for left-or-top, at 6 for right-or-bottom.
void TRealTimeMarquee::WalkItems(const QRect* cut, const std::function<void(TMarqueeItem* item, QPoint topLeft)>& visit)
{
    std::lock_guard<std::recursive_mutex> g(CS);
    const int w = fClient.width(), h = fClient.height();
    const bool vertical = fOrientation == moVertical;
    fRing.Walk(Entry(), fClient, cut, [&](int index, int position) {
        TMarqueeItem* item = fItems->Items(index);
        const int across = vertical ? w - item->Width() : h - item->Height();
        int cross = across / 2;
        if (item->Alignment() == maLeftOrTop)
            cross = 0;
        else if (item->Alignment() == maRightOrBottom)
            cross = across;
        visit(item, vertical ? QPoint(cross, position) : QPoint(position, cross));
    });
}

void TRealTimeMarquee::DrawItems(QPainter& painter, const QRect& r) { PaintFrame(painter, TakeFrame(r), r); }

// The point is translated into each item's picture coordinates, and the first item that reports a
// link wins.
bool TRealTimeMarquee::LinkAtPos(QPoint point, QString& link)
{
    std::lock_guard<std::recursive_mutex> g(CS);
    if (fRing.VisibleCount == 0)
        return false;
    bool found = false;
    WalkItems(nullptr, [&](TMarqueeItem* item, QPoint p) {
        if (!found)
            found = item->LinkAt(point.x() - p.x(), point.y() - p.y(), link);
    });
    return found;
}

// ---- Qt events ----

bool TRealTimeMarquee::event(QEvent* e)
{
    // The timer thread makes and posts its events under the lock; reading one under it too
    // orders the two.
    QEvent::Type type;
    {
        std::lock_guard<std::recursive_mutex> g(CS);
        type = e->type();
    }
    if (type == kRefreshEvent) {
        Refresh();
        return true;
    }
    if (type == kWrapEvent) {
        DoWrap();
        return true;
    }
    if (type == kCursorEvent) {
        if (underMouse())
            UpdateCursorAt(mapFromGlobal(QCursor::pos()));
        return true;
    }
    return QWidget::event(e);
}

void TRealTimeMarquee::paintEvent(QPaintEvent* e)
{
    Frame own;
    // During a Refresh, the frame taken there is used. Other paints, such as exposes and resizes,
    // take a fresh frame.
    const Frame* frame = fRefreshFrame;
    if (!frame) {
        std::lock_guard<std::recursive_mutex> g(CS);
        own = TakeFrame(rect());
        frame = &own;
        if (fPendingScroll > 0) {
            // If the whole control is painted now, the owed scroll is absorbed. Otherwise the
            // unpainted part still shows the old positions, so a full repaint is queued.
            if (e->region().contains(rect()))
                fPendingScroll = 0; // everything is painted as it is now: nothing is owed
            else {
                // Painted ahead of pixels that have not moved yet: the next refresh paints everything.
                fFullRepaint = true;
                PostRefresh();
            }
        }
    }
    QPainter painter(this);
    PaintFrame(painter, *frame, e->rect());
}

void TRealTimeMarquee::resizeEvent(QResizeEvent* e)
{
    std::lock_guard<std::recursive_mutex> g(CS);
    QWidget::resizeEvent(e);
    // The size is copied under the lock because ticks on the timer thread read `fClient`.
    fClient = size();
    if (fOrientation == moVertical)
        fItems->UnprepareAll(); // wrapped text depends on the width
    RecomputeGaps();
    RecalcLayout();
}

void TRealTimeMarquee::changeEvent(QEvent* e)
{
    switch (e->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    // Items are unprepared before the base handler runs, and the new looks are taken after it,
    // once the widget reports the new font, palette or direction. The early return keeps the base
    // handler from running twice.
    case QEvent::LayoutDirectionChange: {
        std::lock_guard<std::recursive_mutex> g(CS);
        fItems->UnprepareAll();
        QWidget::changeEvent(e);
        TakeLooks();
        RecalcLayout();
        Invalidate();
        return;
    }
    case QEvent::EnabledChange: {
        std::lock_guard<std::recursive_mutex> g(CS);
        // Mirrored under the lock for the timer thread's cursor check.
        fEnabled = isEnabled();
        break;
    }
    default: break;
    }
    QWidget::changeEvent(e);
}

void TRealTimeMarquee::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Only the first show creates the window state; later shows leave the timer and layout as they
    // are.
    if (!fWindowCreated)
        CreateWnd();
}

void TRealTimeMarquee::enterEvent(QEnterEvent* e)
{
    {
        std::lock_guard<std::recursive_mutex> g(CS);
        // Set under the lock so ticks know whether to post cursor checks.
        fMouseIsInside = true;
    }
    QWidget::enterEvent(e);
    DoMouseEnter();
}

void TRealTimeMarquee::leaveEvent(QEvent* e)
{
    {
        std::lock_guard<std::recursive_mutex> g(CS);
        fMouseIsInside = false;
    }
    QWidget::leaveEvent(e);
    DoMouseLeave();
}

void TRealTimeMarquee::UpdateCursorAt(QPoint pos)
{
    if (!isEnabled())
        return;
    QString link;
    bool found;
    {
        std::lock_guard<std::recursive_mutex> g(CS);
        // Cleared first, so that a miss leaves no active link for Click. The cursor is changed
        // after the lock is released.
        fActiveLink.clear();
        found = LinkAtPos(pos, link);
        if (found)
            fActiveLink = link;
    }
    if (found)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void TRealTimeMarquee::mouseMoveEvent(QMouseEvent* e)
{
    UpdateCursorAt(e->position().toPoint());
    QWidget::mouseMoveEvent(e);
}

void TRealTimeMarquee::mousePressEvent(QMouseEvent* e)
{
    // Only a left press arms a click.
    fPressed = e->button() == Qt::LeftButton;
    QWidget::mousePressEvent(e);
}

void TRealTimeMarquee::mouseReleaseEvent(QMouseEvent* e)
{
    // A click needs the left button pressed and released inside the control.
    const bool click = fPressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    fPressed = false;
    QWidget::mouseReleaseEvent(e);
    if (click)
        Click();
}
