// Simple HTML layout: parsing, character references, colours, measuring, drawing and link areas.
#include "widgets/simplehtml.h"

#include "core/onaltilik.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QPalette>
#include <QThread>

#include <algorithm>
#include <array>
#include <climits>

namespace {

// The named character references, in the order that decides which name a character is written with.
struct NamedChar {
    const char16_t* name;
    char16_t ch;
};
// DecodeEntity matches these names exactly, case included, so Dagger and dagger give different
// characters. No name here is longer than six characters, and DecodeEntity relies on that to
// reject longer names before it searches.
constexpr std::array<NamedChar, 60> kEntities{{
    {u"nbsp", 0x00A0},   {u"copy", 0x00A9},   {u"reg", 0x00AE},    {u"trade", 0x2122},  {u"sup1", 0x00B9},
    {u"sup2", 0x00B2},   {u"sup3", 0x00B3},   {u"quot", 0x0022},   {u"amp", 0x0026},    {u"lt", 0x003C},
    {u"gt", 0x003E},     {u"ndash", 0x2013},  {u"mdash", 0x2014},  {u"lsquo", 0x2018},  {u"rsquo", 0x2019},
    {u"ldquo", 0x201C},  {u"rdquo", 0x201D},  {u"bull", 0x2022},   {u"dagger", 0x2020}, {u"Dagger", 0x2021},
    {u"prime", 0x2032},  {u"Prime", 0x2033},  {u"lsaquo", 0x2039}, {u"rsaquo", 0x203A}, {u"tilde", 0x02DC},
    {u"circ", 0x02C6},   {u"spades", 0x2660}, {u"clubs", 0x2663},  {u"hearts", 0x2665}, {u"diams", 0x2666},
    {u"loz", 0x25CA},    {u"larr", 0x2190},   {u"rarr", 0x2192},   {u"uarr", 0x2191},   {u"darr", 0x2193},
    {u"harr", 0x2194},   {u"not", 0x00AC},    {u"frac14", 0x00BC}, {u"frac12", 0x00BD}, {u"frac34", 0x00BE},
    {u"plusmn", 0x00B1}, {u"laquo", 0x00AB},  {u"raquo", 0x00BB},  {u"deg", 0x00B0},    {u"ordf", 0x00AA},
    {u"ordm", 0x00BA},   {u"iexcl", 0x00A1},  {u"iquest", 0x00BF}, {u"euro", 0x20AC},   {u"cent", 0x00A2},
    {u"pound", 0x00A3},  {u"yen", 0x00A5},    {u"curren", 0x00A4}, {u"sect", 0x00A7},   {u"para", 0x00B6},
    {u"macr", 0x00AF},   {u"middot", 0x00B7}, {u"micro", 0x00B5},  {u"times", 0x00D7},  {u"divide", 0x00F7},
}};

// Character to its first name, for encoding.
const QHash<char16_t, QString>& entityNames()
{
    // Built once, on first use. As a function-local static its initialisation is thread-safe. If a
    // character were listed twice, it would keep the name met first.
    static const QHash<char16_t, QString> names = [] {
        QHash<char16_t, QString> h;
        for (const NamedChar& e : kEntities)
            if (!h.contains(e.ch))
                h.insert(e.ch, QString::fromUtf16(e.name));
        return h;
    }();
    return names;
}

// A colour name and its red-green-blue value, which ParseColor looks up ignoring case.
struct NamedColor {
    const char* name;
    QRgb rgb;
};
constexpr std::array<NamedColor, 20> kFixedColors{{
    {"black", 0x000000},   {"maroon", 0x800000}, {"green", 0x008000},      {"olive", 0x808000},
    {"navy", 0x000080},    {"purple", 0x800080}, {"teal", 0x008080},       {"gray", 0x808080},
    {"silver", 0xC0C0C0},  {"red", 0xFF0000},    {"lime", 0x00FF00},       {"yellow", 0xFFFF00},
    {"blue", 0x0000FF},    {"fuchsia", 0xFF00FF}, {"aqua", 0x00FFFF},      {"white", 0xFFFFFF},
    {"moneygreen", 0xC0DCC0}, {"skyblue", 0xA6CAF0}, {"cream", 0xFFFBF0}, {"medgray", 0xA0A0A4},
}};

// System colour names follow the application's palette, which is what the system colours are here.
struct SystemColor {
    const char* name;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};
// ParseColor reads each of these from the application palette at the moment of parsing. The same
// markup can therefore give other colours after a palette change. Without a GUI application, a
// default palette answers.
constexpr std::array<SystemColor, 30> kSystemColors{{
    {"activeborder", QPalette::Active, QPalette::Window},
    {"activecaption", QPalette::Active, QPalette::Highlight},
    {"appworkspace", QPalette::Active, QPalette::Dark},
    {"background", QPalette::Active, QPalette::Dark},
    {"btnface", QPalette::Active, QPalette::Button},
    {"btnhighlight", QPalette::Active, QPalette::Light},
    {"btnshadow", QPalette::Active, QPalette::Dark},
    {"btntext", QPalette::Active, QPalette::ButtonText},
    {"captiontext", QPalette::Active, QPalette::HighlightedText},
    {"gradientactivecaption", QPalette::Active, QPalette::Highlight},
    {"gradientinactivecaption", QPalette::Inactive, QPalette::Highlight},
    {"graytext", QPalette::Disabled, QPalette::Text},
    {"highlight", QPalette::Active, QPalette::Highlight},
    {"highlighttext", QPalette::Active, QPalette::HighlightedText},
    {"hotlight", QPalette::Active, QPalette::Link},
    {"inactiveborder", QPalette::Inactive, QPalette::Window},
    {"inactivecaption", QPalette::Inactive, QPalette::Mid},
    {"inactivecaptiontext", QPalette::Inactive, QPalette::HighlightedText},
    {"infobk", QPalette::Active, QPalette::ToolTipBase},
    {"infotext", QPalette::Active, QPalette::ToolTipText},
    {"menu", QPalette::Active, QPalette::Window},
    {"menubar", QPalette::Active, QPalette::Window},
    {"menuhighlight", QPalette::Active, QPalette::Highlight},
    {"menutext", QPalette::Active, QPalette::WindowText},
    {"scrollbar", QPalette::Active, QPalette::Mid},
    {"3ddkshadow", QPalette::Active, QPalette::Shadow},
    {"3dlight", QPalette::Active, QPalette::Midlight},
    {"window", QPalette::Active, QPalette::Base},
    {"windowframe", QPalette::Active, QPalette::Shadow},
    {"windowtext", QPalette::Active, QPalette::Text},
}};

// The blanks the parser skips between a tag's name, its attributes and its closing bracket.
bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

int satAdd(int a, int b)
{
    // Summed in long long so that the clamp can see an overflow. INT_MAX + 10 gives INT_MAX
    // instead of wrapping to a negative width.
    const long long s = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(s, INT_MIN, INT_MAX));
}

// value × num / den rounded to the nearest whole number.
int mulDivRound(int value, int num, int den) { return qRound(static_cast<double>(value) * num / den); }

// An attribute as a whole number; def when it is not one.
int attributeInt(const QString& value, int def)
{
    bool ok = false;
    // Leading and trailing blanks are trimmed first, and toInt accepts a sign, so " +2 " reads as
    // 2 and "-3" as -3. An empty or non-numeric value gives def.
    const int v = value.trimmed().toInt(&ok);
    return ok ? v : def;
}

// Line breaks and tabs show as blanks: the layout draws one line. The object replacement character
// stands for an embedded object this layout does not have: it draws nothing, and Qt measures it
// with a negative advance, so it is left out of both.
QString lineText(const QString& text)
{
    QString t = text;
    t.remove(QChar::ObjectReplacementCharacter);
    for (QChar& c : t)
        if (c == u'\n' || c == u'\r' || c == u'\t')
            c = u' ';
    return t;
}

int currentPoints(const TCanvas* canvas)
{
    // Point sizes are rounded to whole points, so 10.5 pt reads as 11.
    const QFont& f = canvas->Font;
    if (f.pointSizeF() > 0)
        return qRound(f.pointSizeF());
    // A font given in pixels: convert at the measuring device's resolution.
    const int px = f.pixelSize() > 0 ? f.pixelSize() : 12;
    // The resolution comes only from the painter's device. A canvas without a painter converts at
    // 96 dpi, so 16 px reads as 12 points.
    const int dpi = canvas->Painter() && canvas->Painter()->device() ? canvas->Painter()->device()->logicalDpiY() : 96;
    return qRound(px * 72.0 / (dpi > 0 ? dpi : 96));
}

void setPoints(TCanvas* canvas, int points)
{
    // Every size the tags set passes through here, so markup cannot push the font outside
    // kSimpleHTMLMinPoints to kSimpleHTMLMaxPoints.
    canvas->Font.setPointSize(std::clamp(points, kSimpleHTMLMinPoints, kSimpleHTMLMaxPoints));
}

// Descending stops below this many levels; the parser builds no deeper tree.
constexpr int kWalkLimit = kSimpleHTMLMaxDepth + 1;

} // namespace

// ---- canvas ----

TCanvas::TCanvas(QPainter* painter) : painter_(painter), device_(painter ? painter->device() : nullptr)
{
    // A painter canvas starts from the painter's font. The device-only canvas below has no
    // painter, so TextRect and StretchDraw do nothing on it and it serves only for measuring.
    if (painter)
        Font = painter->font();
}

TCanvas::TCanvas(const QPaintDevice* device) : device_(device) {}

// Measures at the device's resolution when there is a device; otherwise QFontMetrics uses the
// default screen's.
QFontMetrics TCanvas::Metrics() const { return device_ ? QFontMetrics(Font, device_) : QFontMetrics(Font); }

QSize TCanvas::TextExtent(const QString& text) const
{
    // Empty text measures 0 x 0, which DrawNode treats as nothing to draw. Any other text gets the
    // full line height, even when it is only blanks.
    if (text.isEmpty())
        return {0, 0};
    const QFontMetrics fm = Metrics();
    return {fm.horizontalAdvance(lineText(text)), fm.height()};
}

void TCanvas::TextRect(const QRect& rect, const QString& text, int alignment) const
{
    // A measuring canvas, or empty text, paints nothing.
    if (!painter_ || text.isEmpty())
        return;
    // save and restore leave the painter's own font, pen and layout direction as the caller had
    // them.
    painter_->save();
    // The background is filled only when a tag such as FONT with BGCOLOR gave the canvas a brush.
    if (Brush.style() != Qt::NoBrush)
        painter_->fillRect(rect, Brush);
    painter_->setFont(Font);
    painter_->setPen(FontColor);
    painter_->setLayoutDirection((TextFlags & kTextFlagRtlReading) ? Qt::RightToLeft : Qt::LeftToRight);
    // AlignAbsolute keeps left and right literal under a right-to-left layout, because DrawNode
    // already placed the rectangle at the proper edge. TextDontClip lets glyphs that overhang the
    // measured box still show.
    painter_->drawText(rect, alignment | Qt::AlignAbsolute | Qt::TextSingleLine | Qt::TextDontClip, lineText(text));
    painter_->restore();
}

void TCanvas::StretchDraw(const QRect& rect, const QImage& picture) const
{
    // A null picture, or an empty rectangle such as one with a WIDTH or HEIGHT of 0, draws
    // nothing.
    if (painter_ && !picture.isNull() && !rect.isEmpty())
        painter_->drawImage(rect, picture);
}

// Snapshots the canvas at construction and writes it back at destruction. A node's style changes
// therefore last only while that node and its children are handled.
TCanvasRecall::TCanvasRecall(TCanvas* canvas) : fReference(canvas) { Store(); }

TCanvasRecall::~TCanvasRecall() { Retrieve(); }

void TCanvasRecall::Store()
{
    // A recall with no canvas does nothing, either when storing or when restoring.
    if (!fReference)
        return;
    fPen = fReference->Pen;
    fFont = fReference->Font;
    fFontColor = fReference->FontColor;
    fBrush = fReference->Brush;
    fCopyMode = fReference->CopyMode;
    fTextFlags = fReference->TextFlags;
}

void TCanvasRecall::Retrieve()
{
    if (!fReference)
        return;
    fReference->Pen = fPen;
    fReference->Font = fFont;
    fReference->FontColor = fFontColor;
    fReference->Brush = fBrush;
    fReference->CopyMode = fCopyMode;
    fReference->TextFlags = fTextFlags;
}

void TCanvasRecall::SetReference(TCanvas* canvas)
{
    // Re-pointing to the same canvas keeps the snapshot, so changes made since then are not undone
    // here.
    if (canvas == fReference)
        return;
    // The old canvas gets its state back before the recall takes a snapshot of the new one.
    Retrieve();
    fReference = canvas;
    Store();
}

// ---- links ----

void TSimpleLinks::Add(const QString& link, const QRect& rect) { fItems.emplace_back(link, QRegion(rect)); }

void TSimpleLinks::Add(const QString& link, const QRegion& region) { fItems.emplace_back(link, region); }

// Links are searched in the order they were added, so where two regions overlap the earlier one
// wins. -1 means there is no link at that point.
int TSimpleLinks::IndexOfLinkAt(int x, int y) const
{
    for (size_t i = 0; i < fItems.size(); ++i)
        if (fItems[i].second.contains(QPoint(x, y)))
            return static_cast<int>(i);
    return -1;
}

void TSimpleLinks::Clear() { fItems.clear(); }

// ---- nodes ----

void TSimpleHTMLNode::FreeTree(std::vector<std::unique_ptr<TSimpleHTMLNode>>&& nodes)
{
    // Without recursion, so a deep tree cannot exhaust the stack.
    std::vector<std::unique_ptr<TSimpleHTMLNode>> pending = std::move(nodes);
    while (!pending.empty()) {
        std::unique_ptr<TSimpleHTMLNode> n = std::move(pending.back());
        pending.pop_back();
        for (auto& k : n->fChildren)
            pending.push_back(std::move(k));
        // Each node's children move to the pending list before the node itself is destroyed at the
        // end of the iteration. Its destructor therefore finds no children and never recurses.
        n->fChildren.clear();
    }
}

TSimpleHTMLNode::TSimpleHTMLNode(TSimpleHTMLNode* parent, const QString& tagName) : fParent(parent), fTagName(tagName) {}

// Destruction hands the children to the iterative FreeTree, so freeing a deep tree takes no stack
// per level.
TSimpleHTMLNode::~TSimpleHTMLNode() { FreeTree(std::move(fChildren)); }

bool TSimpleHTMLNode::HasAttribute(const QString& name) const
{
    // Attribute names match ignoring case, so HREF, href and Href are the same attribute.
    return std::any_of(fAttributes.begin(), fAttributes.end(),
                       [&](const auto& a) { return a.first.compare(name, Qt::CaseInsensitive) == 0; });
}

// The first match wins. A missing attribute reads as an empty string; the parser never stores an
// empty value, so callers use HasAttribute to tell the two apart.
QString TSimpleHTMLNode::Attributes(const QString& name) const
{
    for (const auto& a : fAttributes)
        if (a.first.compare(name, Qt::CaseInsensitive) == 0)
            return a.second;
    return {};
}

void TSimpleHTMLNode::SetAttribute(const QString& name, const QString& value)
{
    // An existing attribute keeps the spelling of its name and only takes the new value.
    for (auto& a : fAttributes)
        if (a.first.compare(name, Qt::CaseInsensitive) == 0) {
            a.second = value;
            return;
        }
    fAttributes.emplace_back(name, value);
}

TSimpleHTMLNode* TSimpleHTMLNode::AddChild(const QString& ATagName)
{
    fChildren.push_back(std::make_unique<TSimpleHTMLNode>(this, ATagName));
    return fChildren.back().get();
}

void TSimpleHTMLNode::RemoveChild(int index)
{
    // An index outside the children is ignored.
    if (index < 0 || index >= ChildCount())
        return;
    std::vector<std::unique_ptr<TSimpleHTMLNode>> gone;
    // The child leaves the list first and is then freed iteratively.
    gone.push_back(std::move(fChildren[static_cast<size_t>(index)]));
    fChildren.erase(fChildren.begin() + index);
    FreeTree(std::move(gone));
}

void TSimpleHTMLNode::RemoveAllChildren()
{
    FreeTree(std::move(fChildren));
    // Cleared after the move, because a moved-from vector is left valid but with unspecified
    // contents.
    fChildren.clear();
}

int TSimpleHTMLNode::Index() const
{
    // The root, and a node its parent does not list, both report 0, the same as a first child.
    if (!fParent)
        return 0;
    for (int i = 0; i < fParent->ChildCount(); ++i)
        if (fParent->Children(i) == this)
            return i;
    return 0;
}

TSimpleHTML* TSimpleHTMLNode::Document()
{
    // Walks up without recursion; only the root knows whether it is a document.
    TSimpleHTMLNode* n = this;
    while (n->fParent)
        n = n->fParent;
    // Once at the root, the root's own Document decides the answer. A node that is itself the root
    // answers null here.
    return n == this ? nullptr : n->Document();
}

void TSimpleHTMLNode::InnerTextTo(QString& out, int depth) const
{
    // A node with children contributes only its children's text; its own fText is left out.
    if (!HasChildren()) {
        out += fText;
        return;
    }
    // At the walk limit nothing more is added, which matches how deep the parser builds.
    if (depth >= kWalkLimit)
        return;
    for (size_t i = 0; i < fChildren.size(); ++i) {
        // Siblings are joined by one space, so <B>a</B><I>b</I> gives "a b".
        if (i > 0)
            out += u' ';
        fChildren[i]->InnerTextTo(out, depth + 1);
    }
}

void TSimpleHTMLNode::InnerHTMLTo(QString& out, int depth) const
{
    if (!HasChildren()) {
        // Text is written back with references, so a parsed '&' in text comes out as &amp;.
        out += EncodeEntities(fText);
        return;
    }
    if (depth >= kWalkLimit)
        return;
    for (const auto& c : fChildren)
        c->OuterHTMLTo(out, depth + 1);
}

void TSimpleHTMLNode::OuterHTMLTo(QString& out, int depth) const
{
    // An unnamed node is a text run: only its encoded text is written, with no tag around it.
    if (fTagName.isEmpty()) {
        InnerHTMLTo(out, depth);
        return;
    }
    out += u'<' + fTagName;
    // Attribute values are re-encoded and always written in double quotes, whatever quoting the
    // source used.
    for (const auto& a : fAttributes)
        out += u' ' + a.first + u"=\"" + EncodeEntities(a.second) + u'"';
    // The position just after the '>' shows whether any content followed. If none did, the tag is
    // rewritten as self-closing, so an IMG node gives <IMG SRC="a.png"/>.
    const qsizetype mark = out.size();
    out += u'>';
    InnerHTMLTo(out, depth);
    if (out.size() == mark + 1) {
        out.chop(1);
        out += u"/>";
    } else {
        out += u"</" + fTagName + u'>';
    }
}

QString TSimpleHTMLNode::InnerText() const
{
    QString s;
    InnerTextTo(s, 0);
    return s;
}

QString TSimpleHTMLNode::InnerHTML() const
{
    QString s;
    InnerHTMLTo(s, 0);
    return s;
}

QString TSimpleHTMLNode::OuterHTML() const
{
    QString s;
    OuterHTMLTo(s, 0);
    return s;
}

void TSimpleHTMLNode::ApplyTagStyle(TCanvas* canvas) const
{
    // DIR works on any tag, not only FONT. A value other than RTL or LTR leaves the inherited
    // direction.
    if (HasAttribute(QStringLiteral("DIR"))) {
        const QString dir = Attributes(QStringLiteral("DIR"));
        if (dir.compare(u"RTL", Qt::CaseInsensitive) == 0)
            canvas->TextFlags |= kTextFlagRtlReading;
        else if (dir.compare(u"LTR", Qt::CaseInsensitive) == 0)
            canvas->TextFlags &= ~kTextFlagRtlReading;
    }
    // Tag names are compared in upper case, as Parse writes them. A node added with a lower-case
    // name gets no style.
    const QString& t = fTagName;
    if (t == u"FONT") {
        if (HasAttribute(QStringLiteral("FACE")))
            canvas->Font.setFamily(Attributes(QStringLiteral("FACE")));
        if (HasAttribute(QStringLiteral("SIZE"))) {
            const QString size = Attributes(QStringLiteral("SIZE"));
            // Relative sizes add to the current point size and absolute ones replace it, both in
            // points. At 10 pt, SIZE=+2 gives 12, SIZE=-2 gives 8, SIZE=14 gives 14, and a value
            // that is not a number leaves 10. The step is clamped before adding, so the sum cannot
            // overflow.
            const int current = currentPoints(canvas);
            if (size.startsWith(u'+') || size.startsWith(u'-'))
                setPoints(canvas, current + std::clamp(attributeInt(size, 0), -kSimpleHTMLMaxPoints, kSimpleHTMLMaxPoints));
            else
                setPoints(canvas, attributeInt(size, current));
        }
        // An unknown colour name keeps the inherited text colour.
        if (HasAttribute(QStringLiteral("COLOR")))
            canvas->FontColor = ParseColor(Attributes(QStringLiteral("COLOR")), canvas->FontColor);
        if (HasAttribute(QStringLiteral("BGCOLOR"))) {
            // Giving a clear brush a colour makes it solid, so the text gets that background.
            const QColor c = ParseColor(Attributes(QStringLiteral("BGCOLOR")), canvas->Brush.color());
            canvas->Brush = c.alpha() == 0 ? QBrush(Qt::NoBrush) : QBrush(c);
        }
    } else if (t == u"B" || t == u"STRONG") {
        canvas->Font.setBold(true);
    } else if (t == u"I") {
        canvas->Font.setItalic(true);
    } else if (t == u"U") {
        canvas->Font.setUnderline(true);
    } else if (t == u"S" || t == u"STRIKE") {
        canvas->Font.setStrikeOut(true);
    } else if (t == u"SUP") {
        // Superscript and subscript shrink to 70 %, so 10 pt becomes 7; the flag decides the
        // vertical placement DrawNode uses. Likewise SMALL turns 10 pt into 8 (7.5 rounded), and
        // BIG turns it into 13.
        setPoints(canvas, mulDivRound(currentPoints(canvas), 70, 100));
        canvas->TextFlags |= kTextFlagSuperscript;
    } else if (t == u"SUB") {
        setPoints(canvas, mulDivRound(currentPoints(canvas), 70, 100));
        canvas->TextFlags |= kTextFlagSubscript;
    } else if (t == u"SMALL") {
        setPoints(canvas, mulDivRound(currentPoints(canvas), 75, 100));
    } else if (t == u"BIG") {
        setPoints(canvas, mulDivRound(currentPoints(canvas), 125, 100));
    }
}

QSize TSimpleHTMLNode::PictureSize(const QImage** picture, int* hspace, int* vspace)
{
    TSimpleHTML* doc = Document();
    // The picture comes from the document's image cache, keyed by SRC. A node outside a document
    // has no picture and, without WIDTH and HEIGHT, measures 0 x 0.
    const QImage* img = doc ? &doc->GetImage(Attributes(QStringLiteral("SRC"))) : nullptr;
    if (picture)
        *picture = img;
    const int side = kSimpleHTMLMaxPictureSide;
    // WIDTH and HEIGHT override the picture's own size independently, so WIDTH alone stretches the
    // picture to that width at its own height. A non-numeric value gives 0. hspace and vspace are
    // always written, so callers must pass both; picture may be null.
    const int w = HasAttribute(QStringLiteral("WIDTH")) ? attributeInt(Attributes(QStringLiteral("WIDTH")), 0)
                                                         : (img ? img->width() : 0);
    const int h = HasAttribute(QStringLiteral("HEIGHT")) ? attributeInt(Attributes(QStringLiteral("HEIGHT")), 0)
                                                          : (img ? img->height() : 0);
    *hspace = std::clamp(attributeInt(Attributes(QStringLiteral("HSPACE")), 0), 0, side);
    *vspace = std::clamp(attributeInt(Attributes(QStringLiteral("VSPACE")), 0), 0, side);
    // Negative sizes become 0 and large ones stop at kSimpleHTMLMaxPictureSide, so a picture node
    // cannot ask for an unbounded area.
    return {std::clamp(w, 0, side), std::clamp(h, 0, side)};
}

QSize TSimpleHTMLNode::ExtendNode(TCanvas* canvas, int depth)
{
    // The recall restores the canvas when this returns, so this node's style reaches only its own
    // subtree.
    TCanvasRecall recall(canvas);
    ApplyTagStyle(canvas);
    // Children sit on one line: their widths add up, saturating, and the height is the tallest
    // child's. A node with children at the walk limit measures 0 x 0.
    if (HasChildren()) {
        int w = 0, h = 0;
        if (depth < kWalkLimit)
            for (const auto& c : fChildren) {
                const QSize s = c->ExtendNode(canvas, depth + 1);
                w = satAdd(w, s.width());
                h = std::max(h, s.height());
            }
        return {w, h};
    }
    if (fTagName == u"IMG") {
        int hs = 0, vs = 0;
        const QSize s = PictureSize(nullptr, &hs, &vs);
        // Spacing is added on both sides, so a 100 x 50 picture with HSPACE=4 and VSPACE=2 takes
        // 108 x 54.
        return {s.width() + 2 * hs, s.height() + 2 * vs};
    }
    // A leaf's text is measured with every style that its ancestors and the leaf itself applied.
    return canvas->TextExtent(fText);
}

QSize TSimpleHTMLNode::Extend(TCanvas* canvas) { return ExtendNode(canvas, 0); }

QSize TSimpleHTMLNode::DrawNode(TCanvas* canvas, const Box& rect, int depth)
{
    // A DUR node holds drawing for the document's DurPauseMs, or for 500 ms outside a document,
    // before it draws. Application events are handled during that wait.
    if (fTagName == u"DUR") {
        TSimpleHTML* doc = Document();
        Pause(0, doc ? doc->DurPauseMs : 500);
    }
    TCanvasRecall recall(canvas);
    ApplyTagStyle(canvas);
    // The flags are read after this node's style is applied, so they include both what it
    // inherited and what it set.
    const bool rtl = canvas->TextFlags & kTextFlagRtlReading;
    const bool sup = canvas->TextFlags & kTextFlagSuperscript;
    const bool sub = canvas->TextFlags & kTextFlagSubscript;
    if (HasChildren()) {
        int w = 0, h = 0;
        if (depth < kWalkLimit) {
            Box rest = rect;
            for (const auto& c : fChildren) {
                const QSize s = c->DrawNode(canvas, rest, depth + 1);
                // Left to right, each child starts where the previous one ended. Right to left,
                // the right edge moves back by each child's width, so the first child sits
                // rightmost.
                if (rtl)
                    rest.right = satAdd(rest.right, -s.width());
                else
                    rest.left = satAdd(rest.left, s.width());
                w = satAdd(w, s.width());
                h = std::max(h, s.height());
            }
        }
        return {w, h};
    }
    if (fTagName == u"IMG") {
        const QImage* picture = nullptr;
        int hs = 0, vs = 0;
        const QSize s = PictureSize(&picture, &hs, &vs);
        // A right-to-left picture is set against the right edge, inside its horizontal spacing.
        // Superscript pictures keep to the top and subscript ones to the bottom; others are
        // centred.
        const int x = rtl ? rect.right - s.width() - hs : rect.left + hs;
        int y;
        if (sup)
            y = rect.top + vs;
        else if (sub)
            y = rect.bottom - s.height() - vs;
        else
            y = (rect.top + rect.bottom - s.height()) / 2;
        if (picture)
            canvas->StretchDraw(QRect(x, y, s.width(), s.height()), *picture);
        return {s.width() + 2 * hs, s.height() + 2 * vs};
    }
    const QSize s = canvas->TextExtent(fText);
    // Empty text takes no space and draws nothing, so an empty run does not shift its siblings.
    if (s.isEmpty())
        return s;
    const int x = rtl ? rect.right - s.width() : rect.left;
    int y;
    int align = rtl ? Qt::AlignRight : Qt::AlignLeft;
    if (sup) {
        y = rect.top;
        align |= Qt::AlignTop;
    } else if (sub) {
        y = rect.bottom - s.height();
        align |= Qt::AlignBottom;
    } else {
        // Text is centred in the box: a 14 px line in a 20 px box starts 3 px below the top.
        y = rect.top + (rect.bottom - rect.top - s.height()) / 2;
        align |= Qt::AlignVCenter;
    }
    // The rectangle is exactly the measured size, so the alignment flags only matter for glyphs
    // that overhang it.
    canvas->TextRect(QRect(x, y, s.width(), s.height()), fText, align);
    return s;
}

void TSimpleHTMLNode::Draw(TCanvas* canvas, const QRect& rect)
{
    // Box edges are exclusive on the right and bottom. A QRect at (0, 0) of 100 x 20 becomes left
    // 0, right 100, top 0, bottom 20.
    DrawNode(canvas, Box{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()}, 0);
}

int TSimpleHTMLNode::CollectNodeLinks(TCanvas* canvas, const Box& rect, TSimpleLinks* links, int depth, int& count)
{
    // Positions follow Draw exactly: a node is measured on its parent's canvas state (measuring
    // after applying its own style would apply a relative SIZE twice), its content starts at the
    // leading edge its own state gives, and its parent moves past it in the parent's direction.
    const bool isLink = fTagName == u"A" && HasAttribute(QStringLiteral("HREF"));
    // A node at the walk limit counts as a leaf, so its width is the 0 that DrawNode also gives
    // it.
    const bool leaf = !HasChildren() || depth >= kWalkLimit;
    QSize own;
    if (isLink || leaf)
        own = ExtendNode(canvas, depth);
    TCanvasRecall recall(canvas);
    ApplyTagStyle(canvas);
    const bool rtl = canvas->TextFlags & kTextFlagRtlReading;
    // An anchor with HREF registers its whole measured box as one link rectangle, placed by the
    // same rules DrawNode uses. Its children are not visited, so an anchor nested inside it adds
    // no link of its own.
    if (isLink) {
        const int x = rtl ? rect.right - own.width() : rect.left;
        int y;
        if (canvas->TextFlags & kTextFlagSuperscript)
            y = rect.top;
        else if (canvas->TextFlags & kTextFlagSubscript)
            y = rect.bottom - own.height();
        else
            y = rect.top + (rect.bottom - rect.top - own.height()) / 2;
        links->Add(Attributes(QStringLiteral("HREF")), QRect(x, y, own.width(), own.height()));
        // count tells the caller how many rectangles were added.
        ++count;
        return own.width();
    }
    if (leaf)
        return own.width();
    Box rest = rect;
    int w = 0;
    for (const auto& c : fChildren) {
        const int cw = c->CollectNodeLinks(canvas, rest, links, depth + 1, count);
        if (rtl)
            rest.right = satAdd(rest.right, -cw);
        else
            rest.left = satAdd(rest.left, cw);
        w = satAdd(w, cw);
    }
    return w;
}

// ---- document ----

TSimpleHTML::TSimpleHTML(const QString& text) : TSimpleHTMLNode(nullptr, QStringLiteral("HTML")) { fParsed = Parse(text); }

TSimpleHTML::~TSimpleHTML() = default;

int TSimpleHTML::CollectLinks(TCanvas* canvas, const QRect& rect, TSimpleLinks* links)
{
    // Without a canvas or a list, nothing is collected and the count is 0.
    if (!canvas || !links)
        return 0;
    int count = 0;
    CollectNodeLinks(canvas, Box{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()}, links, 0,
                     count);
    return count;
}

const QImage& TSimpleHTML::GetImage(const QString& uri)
{
    // Images are cached by URI for the life of the document. Each one is held by pointer, so
    // references already handed out stay valid while the cache grows.
    auto it = fImages.find(uri);
    if (it != fImages.end())
        return *it->second;
    // Cached before filling, so a source that fails is not tried again.
    QImage& img = *fImages.emplace(uri, std::make_unique<QImage>()).first->second;
    // A handler, when set, is the only source: file loading is skipped even when the handler
    // leaves the image empty.
    if (OnGetImage) {
        OnGetImage(this, uri, img);
    } else if (!uri.isEmpty() && QFileInfo(uri).isFile()) {
        // A file that fails to load leaves a null image. That image measures 0 x 0 unless WIDTH
        // and HEIGHT are given, and StretchDraw draws nothing for it.
        if (!img.load(uri))
            img = QImage();
    }
    return img;
}

bool TSimpleHTML::Parse(const QString& text)
{
    // One pass keeps pending text in buf and builds the tree under cur. The first markup it cannot
    // read returns false and leaves the nodes built so far in place.
    const QStringView s(text);
    const qsizetype n = s.size();
    TSimpleHTMLNode* cur = this;
    int depth = 0;
    QString buf;            // character data not yet given to a node
    qsizetype flushed = 0;  // start of the characters not yet copied into buf
    qsizetype semi = -2;    // the next ';' at or after the last search start; -1: there is none
    QHash<QString, QString> tagNames; // one shared string per tag name
    // -2 forces the first search. Once no ';' is left, semi is -1 and later calls return at once.
    auto nextSemi = [&](qsizetype from) {
        // Searches only forward, so a text full of ampersands stays linear.
        if (semi != -1 && semi < from)
            semi = s.indexOf(u';', from);
        return semi;
    };
    auto skipBlanks = [&](qsizetype& j) {
        while (j < n && isBlank(s[j]))
            ++j;
    };
    // Names are runs of letters and digits, ending at the first other character such as '=', a
    // blank or '>'.
    auto name = [&](qsizetype& j) {
        const qsizetype b = j;
        while (j < n && s[j].isLetterOrNumber())
            ++j;
        return s.mid(b, j - b);
    };

    qsizetype i = 0;
    while (i < n) {
        const QChar ch = s[i];
        if (ch == u'&') {
            // A reference counts only when a later ';' closes a known name: in "a &amp; b" the
            // five characters become one '&'.
            const qsizetype e = nextSemi(i + 1);
            if (e >= 0) {
                bool ok = false;
                const QString decoded = DecodeEntity(s.mid(i + 1, e - i - 1), &ok);
                if (ok) {
                    // The text up to the ampersand goes into buf before the decoded character,
                    // which keeps the order.
                    buf += s.mid(flushed, i - flushed);
                    buf += decoded;
                    i = e + 1;
                    flushed = i;
                    continue;
                }
            }
            ++i; // the reference stays as ordinary text; markup inside it is still read
            continue;
        }
        if (ch != u'<') {
            ++i;
            continue;
        }
        // Reaching '<' ends the current text run.
        buf += s.mid(flushed, i - flushed);
        const bool slash = i + 1 < n && s[i + 1] == u'/';
        qsizetype j = i + 1 + (slash ? 1 : 0);
        // A comment is also recognised after a slash, so </!-- ... --> is skipped like <!-- ...
        // -->.
        const bool comment = s.mid(j).startsWith(u"!--");
        if (!buf.isEmpty()) {
            // Text just before a closing tag, in a node with no children, becomes that node's own
            // text, so <B>hi</B> is one B node holding "hi". Any other run becomes an unnamed
            // child, as "hi" does in <B>hi<I>x</I></B>.
            if (!cur->HasChildren() && slash && !comment)
                cur->fText = buf;
            else
                cur->AddChild(QString())->fText = buf;
            buf.clear();
        }
        if (comment) {
            const qsizetype end = s.indexOf(u"-->", j + 3);
            // An unterminated comment fails the whole parse.
            if (end < 0)
                return false;
            i = end + 3;
            flushed = i;
            continue;
        }
        const QStringView raw = name(j);
        // A '<' not followed by a name, as in "a < b", fails the parse.
        if (raw.isEmpty())
            return false;
        // Character by character, so an upper-case name is still a run of letters and digits.
        QString tag = raw.toString();
        for (QChar& c : tag)
            c = c.toUpper();
        auto known = tagNames.constFind(tag);
        if (known != tagNames.constEnd())
            tag = *known;
        else
            tagNames.insert(tag, tag);
        skipBlanks(j);
        if (slash) {
            // A closing tag must name the innermost open element and end with '>' after optional
            // blanks. A mismatched name, or a closer while only the root is open such as </HTML>,
            // fails the parse.
            if (j < n && s[j] == u'>' && tag == cur->fTagName && cur->fParent) {
                cur = cur->fParent;
                --depth;
                i = j + 1;
                flushed = i;
                continue;
            }
            return false;
        }
        std::vector<std::pair<QString, QString>> attributes;
        // Attributes are read until '>' or a '/' that starts a self-closing end.
        while (j < n && s[j] != u'>' && s[j] != u'/') {
            const QStringView attr = name(j);
            if (attr.isEmpty())
                return false;
            skipBlanks(j);
            QString value;
            if (j < n && s[j] == u'=') {
                ++j;
                skipBlanks(j);
                // An '=' with no value after it fails the parse.
                if (j >= n || s[j] == u'>')
                    return false;
                if (s[j] == u'"' || s[j] == u'\'') {
                    // A quoted value runs to the next quote of the same kind, so "it's" can sit
                    // inside double quotes.
                    const qsizetype end = s.indexOf(s[j], j + 1);
                    if (end < 0)
                        return false;
                    value = s.mid(j + 1, end - j - 1).toString();
                    j = end + 1;
                } else {
                    qsizetype end = j;
                    while (end < n && s[end] != u' ' && s[end] != u'>')
                        ++end;
                    // An unquoted value that reaches the end of the text fails, since the tag can
                    // no longer close.
                    if (end >= n)
                        return false;
                    value = s.mid(j, end - j).toString();
                    j = end;
                }
                skipBlanks(j);
            }
            // Values are decoded once here and stored decoded. An attribute without '=' or with an
            // empty value is not stored, so HasAttribute is false for HREF in <A HREF>.
            value = DecodeEntities(value);
            if (!value.isEmpty())
                attributes.emplace_back(attr.toString(), value);
        }
        // A tag cut off by the end of the text fails the parse.
        if (j >= n)
            return false;
        if (s[j] == u'/') {
            // A self-closing tag adds a childless node and changes neither the depth nor the
            // current node.
            if (j + 1 >= n || s[j + 1] != u'>')
                return false;
            cur->AddChild(tag)->fAttributes = std::move(attributes);
            i = j + 2;
        } else {
            // Opening an element beyond kSimpleHTMLMaxDepth fails the parse, which keeps the tree
            // within the depth the walks descend.
            if (depth >= kSimpleHTMLMaxDepth)
                return false;
            TSimpleHTMLNode* e = cur->AddChild(tag);
            e->fAttributes = std::move(attributes);
            cur = e;
            ++depth;
            i = j + 1;
        }
        flushed = i;
    }
    // An element still open at the end fails the parse.
    if (cur != this)
        return false;
    // Trailing text becomes an unnamed child when the root already has children, and the root's
    // own text otherwise. Plain text with no markup therefore parses to a root holding just that
    // text.
    buf += s.mid(flushed);
    if (!buf.isEmpty()) {
        if (HasChildren())
            AddChild(QString())->fText = buf;
        else
            fText = buf;
    }
    return true;
}

// ---- text routines ----

QString DecodeEntity(QStringView name, bool* ok)
{
    *ok = false;
    // Only decimal numeric references are read: &#65; gives 'A', while &#x41; fails at the 'x'.
    if (name.startsWith(u'#')) {
        const QStringView digits = name.mid(1);
        if (digits.isEmpty())
            return {};
        char32_t code = 0;
        for (QChar c : digits) {
            if (c < u'0' || c > u'9')
                return {};
            code = code * 10 + (c.unicode() - u'0');
            // Checked after every digit, so a long run of digits fails before it can overflow
            // char32_t.
            if (code > 0x10FFFF)
                return {};
        }
        // &#0; is not accepted.
        if (code == 0)
            return {};
        *ok = true;
        // Code points above U+FFFF become a surrogate pair, so &#128512; gives two UTF-16 units.
        if (QChar::requiresSurrogates(code)) {
            const QChar pair[2] = {QChar(QChar::highSurrogate(code)), QChar(QChar::lowSurrogate(code))};
            return QString(pair, 2);
        }
        return QString(QChar(static_cast<char16_t>(code)));
    }
    // Names longer than six characters cannot match any entry, so they are rejected before the
    // search.
    if (name.size() > 6)
        return {};
    // Names match exactly, case included, so &Amp; is not a reference.
    for (const NamedChar& e : kEntities)
        if (name == QStringView(e.name)) {
            *ok = true;
            return QString(QChar(e.ch));
        }
    return {};
}

QString DecodeEntities(const QString& text)
{
    const QStringView s(text);
    const qsizetype n = s.size();
    QString out;
    out.reserve(n);
    // As in Parse, -2 forces the first search and -1 means no ';' remains.
    qsizetype semi = -2;
    qsizetype i = 0;
    while (i < n) {
        if (s[i] != u'&') {
            out += s[i++];
            continue;
        }
        if (semi != -1 && semi < i + 1)
            semi = s.indexOf(u';', i + 1);
        if (semi < 0) { // no later ';': this and every further ampersand stay
            out += s.mid(i);
            break;
        }
        // A known reference is replaced by its character, and reading resumes after its semicolon.
        bool ok = false;
        const QString decoded = DecodeEntity(s.mid(i + 1, semi - i - 1), &ok);
        if (ok)
            out += decoded;
        i = semi + 1;
    }
    return out;
}

QString EncodeEntities(const QString& text)
{
    const auto& names = entityNames();
    QString out;
    out.reserve(text.size());
    // Each character found in the entity table is written as its reference and every other
    // character as it is. "a<b & c" gives "a&lt;b &amp; c", and a non-breaking space becomes
    // &nbsp;.
    for (QChar c : text) {
        auto it = names.constFind(c.unicode());
        if (it == names.constEnd())
            out += c;
        else
            out += u'&' + *it + u';';
    }
    return out;
}

QColor ParseColor(const QString& text, const QColor& defaultColor)
{
    // #RGB multiplies each digit by 17, so #F80 gives 255, 136, 0, while #RRGGBB reads digit
    // pairs. Any other length, or a digit for which hexDigit returns a negative value, gives the
    // default.
    if (text.startsWith(u'#')) {
        const QStringView hex = QStringView(text).mid(1);
        if (hex.size() != 6 && hex.size() != 3)
            return defaultColor;
        int d[6];
        for (qsizetype k = 0; k < hex.size(); ++k)
            if ((d[k] = hexDigit(hex[k])) < 0)
                return defaultColor;
        if (hex.size() == 3)
            return QColor(d[0] * 17, d[1] * 17, d[2] * 17);
        return QColor(d[0] * 16 + d[1], d[2] * 16 + d[3], d[4] * 16 + d[5]);
    }
    // Fixed names are tried first, then "default" and "none", then system names, all ignoring
    // case. "none" gives a transparent colour, which makes FONT BGCOLOR clear the brush. An
    // unknown name gives the default.
    for (const NamedColor& c : kFixedColors)
        if (text.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return QColor::fromRgb(c.rgb);
    if (text.compare(u"default", Qt::CaseInsensitive) == 0)
        return defaultColor;
    if (text.compare(u"none", Qt::CaseInsensitive) == 0)
        return QColor(Qt::transparent);
    for (const SystemColor& c : kSystemColors)
        if (text.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) {
            // Without a GUI application there is no application palette, so a default-constructed
            // QPalette answers.
            const QPalette pal = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::palette()
                                                                                               : QPalette();
            return pal.color(c.group, c.role);
        }
    return defaultColor;
}

void Pause(int seconds, int milliseconds)
{
    // Computed in 64 bits, so large second counts cannot overflow. A zero or negative total
    // returns at once.
    const qint64 total = static_cast<qint64>(seconds) * 1000 + milliseconds;
    if (total <= 0)
        return;
    QDeadlineTimer deadline(total, Qt::PreciseTimer);
    // Events are processed while waiting when an application exists. The thread sleeps at most 5
    // ms per round, so the pause ends within a few milliseconds of its deadline.
    while (!deadline.hasExpired()) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        const qint64 left = deadline.remainingTime();
        if (left > 0)
            QThread::msleep(static_cast<unsigned long>(std::min<qint64>(left, 5)));
    }
}
