// The marquee control stepped by hand: properties, timer arming, loops, direction, re-wrapping,
// links, owner-drawn items, and the moved pixels against a fresh paint.
#include "widgets/realtimemarquee.h"

#include "support/qt_main.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// A shown marquee whose own timer never comes due within a test, so the test makes every tick.
class Marquee : public ::testing::Test {
protected:
    // The interval is set to its maximum so the control's own timer never fires during a test.
    // Every movement therefore comes from `TimerTick` calls made by the test itself.
    Marquee()
    {
        m.SetInterval(TRealTimeMarquee::kTimerPeriodMax);
        // The font is fixed so that text widths and heights, and every pixel position derived from
        // them, come out the same on each run.
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSize(10);
        m.setFont(f);
    }
    // The window has to exist before the timer can be armed (see
    // `TimerIsArmedOnlyWithItemsWhileActiveAndShown`). `processEvents` lets the show and resize
    // take effect before the test goes on.
    void showAt(int w, int h)
    {
        m.resize(w, h);
        m.show();
        QCoreApplication::processEvents();
    }
    // With the default step of 1, each tick moves the items by one pixel. The tests rely on this:
    // after n ticks, an item that started at the edge has moved in by n pixels.
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            m.TimerTick();
    }
    // What the screen holds (the moved pixels) and what a fresh paint gives.
    QImage onScreen() { return QGuiApplication::primaryScreen()->grabWindow(m.winId()).toImage().convertToFormat(QImage::Format_RGB32); }
    // `grab` paints the widget anew, while `onScreen` reads the pixels the window holds. Both are
    // converted to RGB32 so that two images of different origin compare pixel for pixel.
    QImage freshPaint() { return m.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // Each `TEST_F` gets its own marquee, destroyed with the fixture.
    TRealTimeMarquee m;
};

// Counts the columns that hold at least one pixel differing from the background. `first` and
// `last` receive the leftmost and rightmost such column, or -1 when there is none. For example,
// ink in columns 180 to 199 gives 20, with first 180 and last 199.
int inkColumns(const QImage& img, QRgb background, int* first = nullptr, int* last = nullptr)
{
    int n = 0, lo = -1, hi = -1;
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (img.pixel(x, y) != background) {
                ++n;
                if (lo < 0)
                    lo = x;
                hi = x;
                // One differing pixel is enough for a column, so the count is of columns, not
                // pixels.
                break;
            }
    if (first)
        *first = lo;
    if (last)
        *last = hi;
    return n;
}

TEST_F(Marquee, DefaultsAndSetterRules)
{
    TRealTimeMarquee fresh;
    EXPECT_FALSE(fresh.Active());
    EXPECT_EQ(fresh.Interval(), 10u);
    EXPECT_EQ(fresh.Resolution(), 1u);
    EXPECT_EQ(fresh.Step(), 1);
    EXPECT_EQ(fresh.Spacing(), 100);
    EXPECT_EQ(fresh.LoopSpacing(), 100);
    EXPECT_EQ(fresh.NumLoops(), 0u);
    EXPECT_EQ(fresh.Orientation(), moHorizontal);
    EXPECT_EQ(fresh.Items()->Count(), 0);
    EXPECT_EQ(fresh.size(), QSize(200, 20));
    EXPECT_EQ(fresh.LoopCount(), 0u);
    EXPECT_EQ(fresh.VisibleCount(), 0);

    // A zero step is not taken: Step stays at 1, while 7 is accepted.
    fresh.SetStep(0);
    EXPECT_EQ(fresh.Step(), 1);
    fresh.SetStep(7);
    EXPECT_EQ(fresh.Step(), 7);
    // The interval is held within `kTimerPeriodMin` to `kTimerPeriodMax`: 0 gives the minimum and
    // 4000000000 gives the maximum.
    fresh.SetInterval(0);
    EXPECT_EQ(fresh.Interval(), TRealTimeMarquee::kTimerPeriodMin);
    fresh.SetInterval(4000000000u);
    EXPECT_EQ(fresh.Interval(), TRealTimeMarquee::kTimerPeriodMax);
    // Resolution follows the interval: 10 gives 1 and 25 gives 2.
    fresh.SetInterval(25);
    EXPECT_EQ(fresh.Resolution(), 2u);
    // A spacing of 250 is not taken; the value stays at 100.
    fresh.SetSpacing(250);
    EXPECT_EQ(fresh.Spacing(), 100);

    TMarqueeItem* item = fresh.Items()->Add();
    EXPECT_EQ(item->Text(), QString());
    EXPECT_EQ(item->Style(), msText);
    EXPECT_EQ(item->Alignment(), maCenter);
    EXPECT_EQ(item->Tag(), 0);
    EXPECT_EQ(item->Marquee(), &fresh);
    // While the text is empty, `DisplayName` gives the class name; once text is set, it gives the
    // text.
    EXPECT_EQ(item->DisplayName(), u"TMarqueeItem");
    item->SetText(QStringLiteral("Duyuru"));
    EXPECT_EQ(item->DisplayName(), u"Duyuru");
}

// The timer is armed only when all three hold: the control is active, it is shown, and it has at
// least one item. Each assertion removes or restores one of these conditions.
TEST_F(Marquee, TimerIsArmedOnlyWithItemsWhileActiveAndShown)
{
    m.SetActive(true);
    EXPECT_FALSE(m.TimerArmed()) << "no window yet";
    showAt(200, 20);
    EXPECT_FALSE(m.TimerArmed()) << "no items";
    m.Items()->Add()->SetText(QStringLiteral("x"));
    EXPECT_TRUE(m.TimerArmed());
    m.Items()->Delete(0);
    EXPECT_FALSE(m.TimerArmed());
    m.Items()->Add()->SetText(QStringLiteral("y"));
    EXPECT_TRUE(m.TimerArmed());
    m.SetActive(false);
    EXPECT_FALSE(m.TimerArmed());
    // `TimerTick` with a disarmed timer brings no item into view.
    tick();
    EXPECT_EQ(m.VisibleCount(), 0) << "a tick without an armed timer does nothing";
}

TEST_F(Marquee, FiniteLoopsStopAndWrapOnTheUiThread)
{
    showAt(120, 20);
    m.Items()->LoadFromStrings({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, msText);
    int wraps = 0;
    bool uiThread = true;
    // Counts wraps and records whether every call came on the application's main thread.
    m.SetOnWrap([&](TRealTimeMarquee*) {
        ++wraps;
        uiThread = uiThread && QThread::currentThread() == qApp->thread();
    });
    m.SetNumLoops(2);
    m.SetActive(true);
    int ticks = 0;
    // Ticks until the marquee turns itself off after its two loops; the 100000 cap keeps the test
    // from running forever.
    while (m.Active() && ticks < 100000) {
        tick();
        ++ticks;
    }
    // Lets any posted events run before the counts are checked.
    QCoreApplication::processEvents();
    // After the last loop the control is inactive, its loop count is back to 0, nothing is
    // visible, the timer is disarmed, and the wrap handler ran once per loop.
    EXPECT_FALSE(m.Active());
    EXPECT_EQ(m.LoopCount(), 0u);
    EXPECT_EQ(m.VisibleCount(), 0);
    EXPECT_FALSE(m.TimerArmed());
    EXPECT_EQ(wraps, 2);
    EXPECT_TRUE(uiThread);

    // Running the loops leaves the items as they were, and `SaveToStrings` writes their texts back
    // in order.
    QStringList saved;
    m.Items()->SaveToStrings(saved);
    EXPECT_EQ(saved, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
}

TEST_F(Marquee, RightToLeftControlsEnterAtTheLeftEdge)
{
    for (const bool rtl : {false, true}) {
        TRealTimeMarquee c;
        c.SetInterval(TRealTimeMarquee::kTimerPeriodMax);
        c.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        c.resize(200, 20);
        c.show();
        c.Items()->Add()->SetText(QStringLiteral("Merhaba dünya"));
        c.SetActive(true);
        // Twenty one-pixel ticks bring 20 pixels of the text into the 200-pixel-wide control.
        for (int i = 0; i < 20; ++i)
            c.TimerTick();
        QCoreApplication::processEvents();
        const QImage img = c.grab().toImage();
        int first = 0, last = 0;
        // `Color` is the control's background, so any other pixel is text.
        ASSERT_GT(inkColumns(img, c.Color().rgb(), &first, &last), 0);
        // Left to right, the ink must lie in columns 180 to 199. Right to left, the text enters at
        // the left edge, so the ink must lie in columns 0 to 19.
        if (rtl) {
            EXPECT_LT(last, 20) << "only the 20 pixels entered from the left show";
        } else {
            EXPECT_GE(first, 180) << "only the 20 pixels entered from the right show";
        }
    }
}

// The ticks move the pixels already on screen and paint only the uncovered strip: after every
// refresh the screen must equal a fresh paint of the same state.
TEST_F(Marquee, MovedPixelsMatchAFreshPaint)
{
    // The three cases are horizontal left to right, horizontal right to left, and vertical.
    for (const auto& [orientation, rtl] : {std::pair(moHorizontal, false), std::pair(moHorizontal, true), std::pair(moVertical, false)}) {
        TRealTimeMarquee c;
        c.SetInterval(TRealTimeMarquee::kTimerPeriodMax);
        c.SetFramePeriod(std::chrono::milliseconds(0)); // every tick's pixels reach the screen at once
        c.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        c.SetOrientation(orientation);
        c.resize(orientation == moVertical ? QSize(120, 90) : QSize(260, 24));
        c.show();
        QCoreApplication::processEvents();
        // The gaps are changed after showing so that they take effect on a live control; small
        // gaps let both items and their repeats pass through the view during the 60 rounds.
        c.SetSpacing(10);
        c.SetLoopSpacing(30);
        c.Items()->Add()->SetText(QStringLiteral("Kampanya: fren balatası"));
        // The second item is HTML with bold, a coloured run, a reference and a link, so styled
        // pictures move as well as plain text.
        TMarqueeItem* html = c.Items()->Add();
        html->SetStyle(msHTML);
        html->SetText(QStringLiteral("<b>Yeni</b> <font color=red>ürün</font> &bull; <a href=x>bak</a>"));
        c.SetActive(true);
        for (int round = 0; round < 60; ++round) {
            // `round % 4` cycles through 1 to 4 ticks per refresh, so each refresh moves the
            // screen by a different distance.
            for (int i = 0; i <= round % 4; ++i) // one to four ticks between refreshes
                c.TimerTick();
            QCoreApplication::processEvents();
            // Any pixel the moving path got wrong shows up as a difference from the fresh paint.
            const QImage screen = QGuiApplication::primaryScreen()->grabWindow(c.winId()).toImage().convertToFormat(QImage::Format_RGB32);
            const QImage fresh = c.grab().toImage().convertToFormat(QImage::Format_RGB32);
            ASSERT_EQ(screen, fresh) << "orientation " << orientation << " rtl " << rtl << " round " << round;
        }
        // More than 10 ink columns proves the comparisons were not between two blank images.
        EXPECT_GT(inkColumns(c.grab().toImage(), c.Color().rgb()), 10);
    }
}

// Ticks within one frame add up their pixels; the next frame's refresh moves them all at once,
// and what shows is again exactly the ring's state.
TEST_F(Marquee, TicksWithinAFrameReachTheScreenAtTheNextFrame)
{
    TRealTimeMarquee c;
    c.SetInterval(TRealTimeMarquee::kTimerPeriodMax);
    c.SetFramePeriod(std::chrono::milliseconds(40));
    c.resize(260, 24);
    c.show();
    QCoreApplication::processEvents();
    c.Items()->Add()->SetText(QStringLiteral("Kampanya: fren balatası"));
    c.SetActive(true);
    const auto screen = [&c] {
        return QGuiApplication::primaryScreen()->grabWindow(c.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const auto fresh = [&c] { return c.grab().toImage().convertToFormat(QImage::Format_RGB32); };
    c.TimerTick(); // refreshes at once
    QCoreApplication::processEvents();
    const QImage first = screen();
    for (int i = 0; i < 30; ++i) // within the same frame
        c.TimerTick();
    QCoreApplication::processEvents();
    EXPECT_EQ(screen(), first) << "the screen waits for the next frame";
    // Sleeping 50 ms, longer than the 40 ms frame period, makes the next tick fall in a new frame.
    QThread::msleep(50);
    c.TimerTick();
    QCoreApplication::processEvents();
    // That one tick brings everything accumulated within the earlier frame onto the screen.
    EXPECT_EQ(screen(), fresh());
    EXPECT_GT(inkColumns(fresh(), c.Color().rgb()), 10);
}

TEST_F(Marquee, VerticalTextRewrapsWhenResized)
{
    m.SetOrientation(moVertical);
    showAt(400, 200);
    TMarqueeItem* item = m.Items()->Add();
    item->SetText(QStringLiteral("bir iki üç dört beş altı yedi sekiz dokuz on on bir on iki"));
    m.SetActive(true);
    // A few ticks make the item prepared, so its size is measured at the 400-pixel width.
    tick(5);
    const int wide = item->Height();
    const int wideWidth = item->Width();
    // At a width of 120 the same text wraps into more lines, each no wider than the control.
    m.resize(120, 200);
    QCoreApplication::processEvents();
    EXPECT_GT(item->Height(), wide) << "narrower: more lines";
    EXPECT_LE(item->Width(), 120);
    EXPECT_LT(item->Width(), wideWidth);
    // Going back to 400 restores the first height, so wrapping is worked out from the current
    // width each time rather than building on the last result.
    m.resize(400, 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(item->Height(), wide);

    // Horizontal text stays on one line whatever the width.
    m.SetOrientation(moHorizontal);
    // In horizontal mode the text stays one line: the height does not change, and the item may be
    // wider than the 60-pixel control.
    const int line = item->Height();
    m.resize(60, 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(item->Height(), line);
    EXPECT_GT(item->Width(), 60);
}

TEST_F(Marquee, LinkUnderTheMouseShowsTheHandAndClickRaisesOnLink)
{
    showAt(400, 24);
    TMarqueeItem* item = m.Items()->Add();
    item->SetStyle(msHTML);
    item->SetText(QStringLiteral("Haber <a href=\"https://example.invalid/haber?id=1&amp;s=2\">ayrıntı</a> sonu"));
    QStringList opened;
    m.SetOnLink([&](TRealTimeMarquee*, const QString& link) { opened << link; });
    m.SetActive(true);
    // Ticking the item's width plus 20 brings the whole item in. At one pixel per tick, its left
    // edge is then at `400 - n`.
    const int n = item->Width() + 20; // the whole item has entered
    tick(n);
    QCoreApplication::processEvents();
    ASSERT_EQ(m.VisibleCount(), 1);
    ASSERT_EQ(item->Links()->Count(), 1);
    const QRect area = item->Links()->Bounds(0);
    // The item is centred vertically. For example, an item 16 high in the 24-pixel control has its
    // top at y 4.
    const QPoint itemTopLeft(400 - n, (24 - item->Height()) / 2);
    // Link bounds are relative to the item, so the item's top-left is added to get control
    // coordinates.
    const QPoint onLink = itemTopLeft + area.center();
    QString link;
    ASSERT_TRUE(m.LinkAtPos(onLink, link));
    // The `&amp;` in the attribute is decoded in the reported link.
    EXPECT_EQ(link, u"https://example.invalid/haber?id=1&s=2");
    // Two pixels beyond either side of the link area count as no link.
    EXPECT_FALSE(m.LinkAtPos(itemTopLeft + QPoint(area.left() - 2, area.center().y()), link));
    EXPECT_FALSE(m.LinkAtPos(itemTopLeft + QPoint(area.right() + 2, area.center().y()), link));

    QMouseEvent move(QEvent::MouseMove, QPointF(onLink), m.mapToGlobal(QPointF(onLink)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&m, &move);
    // Hovering over the link shows the pointing hand.
    EXPECT_EQ(m.cursor().shape(), Qt::PointingHandCursor);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(onLink), m.mapToGlobal(QPointF(onLink)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(onLink), m.mapToGlobal(QPointF(onLink)), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&m, &press);
    QCoreApplication::sendEvent(&m, &release);
    // A press and release over the link raises `OnLink` exactly once, with the decoded address.
    EXPECT_EQ(opened, QStringList{link});

    // Two pixels into the item lies the plain text before the link.
    const QPoint off = itemTopLeft + QPoint(2, area.center().y());
    QMouseEvent away(QEvent::MouseMove, QPointF(off), m.mapToGlobal(QPointF(off)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&m, &away);
    EXPECT_NE(m.cursor().shape(), Qt::PointingHandCursor);
    QMouseEvent press2(QEvent::MouseButtonPress, QPointF(off), m.mapToGlobal(QPointF(off)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release2(QEvent::MouseButtonRelease, QPointF(off), m.mapToGlobal(QPointF(off)), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&m, &press2);
    QCoreApplication::sendEvent(&m, &release2);
    EXPECT_EQ(opened.size(), 1) << "a click beside the link opens nothing";
}

TEST_F(Marquee, OwnerDrawnItemsTakeTheSizeTheirHandlerGives)
{
    showAt(200, 20);
    // Zero gaps make the items follow one another with no pixels between them.
    m.SetSpacing(0);
    m.SetLoopSpacing(0);
    int calls = 0;
    // Only the item with tag 1 gets a picture: red, 30 by 10. The other owner-drawn item is left
    // untouched and ends up with no size.
    m.SetOnDrawItem([&](TRealTimeMarquee*, TMarqueeItem* item, TMarqueeBitmap& bmp) {
        ++calls;
        if (item->Tag() == 1) {
            bmp.Color = Qt::red;
            bmp.SetSize(30, 10);
        }
    });
    TMarqueeItem* drawn = m.Items()->Add();
    drawn->SetStyle(msOwnerDraw);
    drawn->SetTag(1);
    TMarqueeItem* empty = m.Items()->Add();
    empty->SetStyle(msOwnerDraw);
    m.SetActive(true);
    tick(35);
    QCoreApplication::processEvents();
    EXPECT_EQ(drawn->Width(), 30);
    EXPECT_EQ(empty->Width(), 0);
    EXPECT_EQ(empty->Height(), 0);
    // The red item entered 35 pixels ago: x 165..194, y 5..14. The empty item takes no room and
    // the gaps are 0, so the next red copy follows right behind it.
    const QImage img = m.grab().toImage();
    // (165, 5) and (194, 14) are the red item's opposite corners.
    EXPECT_EQ(img.pixel(165, 5), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(194, 14), qRgb(255, 0, 0));
    // Column 199 already belongs to the next red copy, which starts at 195 because the empty item
    // and both gaps take no pixels.
    EXPECT_EQ(img.pixel(199, 10), qRgb(255, 0, 0));
    // The points just left of, above and below the first copy must not be red.
    EXPECT_NE(img.pixel(164, 10), qRgb(255, 0, 0));
    EXPECT_NE(img.pixel(170, 4), qRgb(255, 0, 0));
    EXPECT_NE(img.pixel(170, 15), qRgb(255, 0, 0));
    // No further `OnDrawItem` calls during the next 10 ticks show that the picture is kept and
    // only copied.
    const int before = calls;
    tick(10);
    EXPECT_EQ(calls, before) << "prepared once, then only copied";
    m.setFont(QFont(QStringLiteral("DejaVu Serif")));
    EXPECT_FALSE(drawn->Prepared()) << "a font change renders the items again";
}

TEST_F(Marquee, ChangingAShowingItemRendersItAgain)
{
    showAt(300, 20);
    TMarqueeItem* item = m.Items()->Add();
    item->SetText(QStringLiteral("kısa"));
    m.SetActive(true);
    tick(10);
    const int w = item->Width();
    ASSERT_TRUE(item->Showing());
    // Changing the text of a showing item renders it again at once: the width grows without any
    // tick.
    item->SetText(QStringLiteral("çok daha uzun bir duyuru metni"));
    EXPECT_GT(item->Width(), w);
    item->SetAlignment(maLeftOrTop);
    EXPECT_TRUE(item->Prepared()) << "horizontal: the alignment only places the picture";

    // Inside an update bracket the marquee hears of the change once, at the end.
    m.Items()->BeginUpdate();
    m.Items()->Add()->SetText(QStringLiteral("iki"));
    m.Items()->Add()->SetText(QStringLiteral("üç"));
    EXPECT_EQ(m.Items()->Count(), 3);
    m.Items()->EndUpdate();
    // `SetItems` copies the texts from another collection, and the copied items belong to `m`, not
    // to `other`.
    TMarqueeCollection other;
    other.Add()->SetText(QStringLiteral("başka"));
    m.SetItems(other);
    ASSERT_EQ(m.Items()->Count(), 1);
    EXPECT_EQ(m.Items()->Items(0)->Text(), u"başka");
    EXPECT_EQ(m.Items()->Items(0)->Marquee(), &m);
}

} // namespace

int main(int argc, char** argv) { return runQtTests(argc, argv); }
