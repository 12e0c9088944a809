// Demo pictures (JPEG, GIF, BMP) and a small PDF writer; nothing here needs a font or a display.
#include "media.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace demo::media {

namespace {

// Encodes through a QBuffer over a local byte array, so nothing touches the file system. Quality
// -1 asks Qt for the format's default.
QByteArray encode(const QImage& img, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format, quality);
    return bytes;
}

// Gives a colour of random hue in 0..359 with fixed saturation and value, both on Qt's 0..255 HSV
// scale. Each call consumes one draw from r, so the order of calls decides the colours for a given
// seed.
QColor hue(Random& r, int saturation, int value)
{
    return QColor::fromHsv(r.below(360), saturation, value);
}

} // namespace

// The random draws come in a fixed order: two background hues, then the shape choice, then the
// hues that shape takes. Changing that order changes this picture and everything drawn from r
// afterwards.
QByteArray productPicture(Random& r, int width, int height)
{
    QImage img(width, height, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, height);
    bg.setColorAt(0, hue(r, 20, 250));
    bg.setColorAt(1, hue(r, 35, 215));
    p.fillRect(img.rect(), bg);

    const QPointF c(width / 2.0, height / 2.0);
    // s is 38% of the shorter side and most parts reach about ±s from the centre. For example,
    // 400×300 gives s = 114.
    const double s = std::min(width, height) * 0.38;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 45));
    p.drawEllipse(QPointF(c.x() + s * 0.12, c.y() + s * 0.9), s * 0.95, s * 0.18); // shadow

    // There are four drawings; any value other than 0, 1 or 2 draws the boxed part.
    switch (r.below(4)) {
    case 0: { // brake disc
        QRadialGradient g(c, s);
        g.setColorAt(0, QColor(215, 215, 220));
        g.setColorAt(1, QColor(120, 122, 130));
        p.setBrush(g);
        p.drawEllipse(c, s, s);
        p.setBrush(QColor(90, 92, 98));
        p.drawEllipse(c, s * 0.42, s * 0.42);
        p.setBrush(QColor(240, 240, 240));
        // Five bolt holes sit on a circle of radius 0.27·s, 72° apart, the first one to the right
        // of the centre.
        for (int i = 0; i < 5; ++i) {
            const double a = i * 2 * M_PI / 5;
            p.drawEllipse(QPointF(c.x() + std::cos(a) * s * 0.27, c.y() + std::sin(a) * s * 0.27), s * 0.06, s * 0.06);
        }
        break;
    }
    case 1: { // brake pad
        p.setBrush(QColor(70, 72, 78));
        // The dark backing plate is 2·s wide and 0.9·s tall; the coloured friction surface is
        // inset inside it.
        p.drawRoundedRect(QRectF(c.x() - s, c.y() - s * 0.45, 2 * s, s * 0.9), s * 0.2, s * 0.2);
        p.setBrush(hue(r, 120, 140));
        p.drawRoundedRect(QRectF(c.x() - s * 0.85, c.y() - s * 0.3, 1.7 * s, s * 0.6), s * 0.1, s * 0.1);
        break;
    }
    case 2: { // filter can
        const QColor body = hue(r, 170, 200);
        // A horizontal gradient across the can's 1.2·s width shades it like a cylinder, with the
        // highlight at 40% of the width.
        QLinearGradient g(c.x() - s * 0.6, 0, c.x() + s * 0.6, 0);
        g.setColorAt(0, body.darker(140));
        g.setColorAt(0.4, body.lighter(130));
        g.setColorAt(1, body.darker(160));
        p.setBrush(g);
        p.drawRect(QRectF(c.x() - s * 0.6, c.y() - s * 0.7, s * 1.2, s * 1.4));
        p.setBrush(body.darker(180));
        p.drawEllipse(QPointF(c.x(), c.y() + s * 0.7), s * 0.6, s * 0.15);
        p.setBrush(QColor(200, 200, 205));
        p.drawEllipse(QPointF(c.x(), c.y() - s * 0.7), s * 0.6, s * 0.15);
        p.setBrush(QColor(255, 255, 255, 200));
        // A translucent label band, 0.3·s tall, runs across the middle of the can.
        p.drawRect(QRectF(c.x() - s * 0.6, c.y() - s * 0.15, s * 1.2, s * 0.3));
        break;
    }
    default: { // boxed part
        const QColor box = hue(r, 150, 210);
        // The box is drawn as front, top, then side face. Each later face covers the shared edge
        // of the one before, and the side is darkened and the top lightened to suggest light from
        // above.
        QPainterPath front;
        front.addRect(QRectF(c.x() - s * 0.8, c.y() - s * 0.4, s * 1.2, s * 1.1));
        p.setBrush(box);
        p.drawPath(front);
        QPainterPath top;
        top.moveTo(c.x() - s * 0.8, c.y() - s * 0.4);
        top.lineTo(c.x() - s * 0.4, c.y() - s * 0.8);
        top.lineTo(c.x() + s * 0.8, c.y() - s * 0.8);
        top.lineTo(c.x() + s * 0.4, c.y() - s * 0.4);
        top.closeSubpath();
        p.setBrush(box.lighter(125));
        p.drawPath(top);
        QPainterPath side;
        side.moveTo(c.x() + s * 0.4, c.y() - s * 0.4);
        side.lineTo(c.x() + s * 0.8, c.y() - s * 0.8);
        side.lineTo(c.x() + s * 0.8, c.y() + s * 0.3);
        side.lineTo(c.x() + s * 0.4, c.y() + s * 0.7);
        side.closeSubpath();
        p.setBrush(box.darker(130));
        p.drawPath(side);
        p.setBrush(QColor(210, 0, 1));
        p.drawRect(QRectF(c.x() - s * 0.8, c.y() + s * 0.05, s * 1.2, s * 0.2));
    }
    }
    // Painting is finished before the image is read for encoding.
    p.end();
    return encode(img, "JPEG", 85);
}

// Seven translucent random circles go down first, so the fixed red band (72–84% of the height) and
// the white card always lie on top of them.
QByteArray posterPicture(Random& r, int width, int height)
{
    QImage img(width, height, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor base = hue(r, 200, 190);
    QLinearGradient bg(0, 0, width, height);
    bg.setColorAt(0, base.lighter(140));
    bg.setColorAt(1, base.darker(150));
    p.fillRect(img.rect(), bg);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 7; ++i) {
        QColor c = hue(r, 120, 255);
        c.setAlpha(70);
        p.setBrush(c);
        // The diameter comes from r.between(height / 4, height), centred on a random point.
        // Circles may spill past the edges, where the painter clips them.
        const double d = r.between(height / 4, height);
        p.drawEllipse(QRectF(r.below(width) - d / 2, r.below(height) - d / 2, d, d));
    }
    p.setBrush(QColor(210, 0, 1));
    p.drawRect(QRectF(0, height * 0.72, width, height * 0.12));
    p.setBrush(QColor(255, 255, 255, 230));
    p.drawRoundedRect(QRectF(width * 0.08, height * 0.18, width * 0.5, height * 0.42), 18, 18);
    p.end();
    return encode(img, "JPEG", 85);
}

namespace {

// Packs variable-width codes least significant bit first, as GIF wants them.
class BitWriter {
public:
    // Places the code above the n_ pending bits and emits whole bytes, low bits first. For
    // example, put(256, 9) on an empty writer emits 0x00 and leaves one bit (1) pending. Codes
    // here are at most 12 bits, so acc_ never holds more than 7 + 12 bits.
    void put(int code, int bits)
    {
        acc_ |= std::uint32_t(code) << n_;
        n_ += bits;
        while (n_ >= 8) {
            out.push_back(char(acc_ & 0xFF));
            acc_ >>= 8;
            n_ -= 8;
        }
    }
    // Pads the last partial byte with zero high bits, then resets so that no stale bits leak into
    // later output.
    void flush()
    {
        if (n_ > 0)
            out.push_back(char(acc_ & 0xFF));
        acc_ = 0;
        n_ = 0;
    }
    QByteArray out;

private:
    std::uint32_t acc_ = 0;
    int n_ = 0;
};

// LZW compression of one frame's 8-bit colour indexes.
QByteArray lzw(const std::vector<std::uint8_t>& pixels)
{
    // The clear and end codes follow the 256 literal codes of an 8-bit minimum code size. New
    // strings are numbered from 258, and codes start 9 bits wide.
    constexpr int clear = 256, end = 257;
    BitWriter w;
    // The key is the prefix's code shifted up 8 bits plus the next byte. Codes stay below 4096, so
    // a key fits in 20 bits.
    std::unordered_map<std::uint32_t, int> dict;
    int next = end + 1;
    int width = 9;
    w.put(clear, width);
    // An empty frame skips the loop, so only the clear and end codes are written.
    int prefix = pixels.empty() ? -1 : pixels[0];
    for (std::size_t i = 1; i < pixels.size(); ++i) {
        const std::uint32_t key = std::uint32_t(prefix) << 8 | pixels[i];
        // A known prefix-plus-byte string is extended rather than written out.
        if (auto it = dict.find(key); it != dict.end()) {
            prefix = it->second;
            continue;
        }
        w.put(prefix, width);
        // The decoder learns each code one step later, so the width grows once the code just
        // assigned no longer fits.
        dict.emplace(key, next);
        // For example, when code 512 is assigned at width 9, the codes that follow are written
        // with 10 bits. Width stops growing at 12.
        if (next == (1 << width) && width < 12)
            ++width;
        // At 4096 the 12-bit table is full. A clear is written at the current width, and both
        // sides start again from 258 at 9 bits.
        if (++next == 4096) {
            w.put(clear, width);
            dict.clear();
            next = end + 1;
            width = 9;
        }
        prefix = pixels[i];
    }
    // Writes the last pending string; prefix is only negative for an empty frame.
    if (prefix >= 0)
        w.put(prefix, width);
    w.put(end, width);
    w.flush();
    return w.out;
}

// Writes a 16-bit value low byte first, as GIF's size and delay fields require.
void put16(QByteArray& b, int v)
{
    b.push_back(char(v & 0xFF));
    b.push_back(char((v >> 8) & 0xFF));
}

} // namespace

// Each frame should hold width × height indexes. Palette entries past 256 are ignored and missing
// ones are filled with black.
QByteArray gif(int width, int height, const std::vector<QRgb>& palette,
               const std::vector<std::vector<std::uint8_t>>& frames, int delay)
{
    QByteArray out("GIF89a");
    put16(out, width);
    put16(out, height);
    out.push_back(char(0xF7)); // global colour table of 256 entries
    // Background colour index 0 and no pixel aspect ratio.
    out.push_back(char(0));
    out.push_back(char(0));
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < int(palette.size()) ? palette[std::size_t(i)] : qRgb(0, 0, 0);
        out.push_back(char(qRed(c)));
        out.push_back(char(qGreen(c)));
        out.push_back(char(qBlue(c)));
    }
    out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19); // loop for ever
    for (const auto& pixels : frames) {
        out.append("\x21\xF9\x04\x04", 4); // graphic control: keep the frame, delay follows
        // The delay is in hundredths of a second, so 12 shows each frame for 0.12 s.
        put16(out, delay);
        // No transparent colour index, then the control block's terminator.
        out.append("\x00\x00", 2);
        // An image descriptor covering the whole screen from (0, 0), with no local colour table.
        out.push_back(char(0x2C));
        put16(out, 0);
        put16(out, 0);
        put16(out, width);
        put16(out, height);
        out.push_back(char(0));
        out.push_back(char(8)); // minimum code size
        const QByteArray data = lzw(pixels);
        // The compressed data goes out in sub-blocks of at most 255 bytes, each led by its length.
        // For example, 600 bytes are written as blocks of 255, 255 and 90.
        for (qsizetype i = 0; i < data.size(); i += 255) {
            const qsizetype n = std::min<qsizetype>(255, data.size() - i);
            out.push_back(char(n));
            out.append(data.constData() + i, n);
        }
        // A zero-length sub-block ends the frame's data; 0x3B below ends the file.
        out.push_back(char(0));
    }
    out.push_back(char(0x3B));
    return out;
}

QByteArray animatedGif(Random& r, int width, int height, int frames)
{
    // Palette: a ramp between two colours (0..223) and a ramp towards white for the moving light (224..255).
    const QColor a = hue(r, 220, 200), b = hue(r, 200, 120);
    std::vector<QRgb> palette;
    // Interpolates each channel linearly: t = 0 gives from and t = 1 gives to.
    const auto mix = [](const QColor& from, const QColor& to, double t) {
        return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t, from.greenF() + (to.greenF() - from.greenF()) * t,
                                from.blueF() + (to.blueF() - from.blueF()) * t)
            .rgb();
    };
    for (int i = 0; i < 224; ++i)
        palette.push_back(mix(a, b, i / 223.0));
    for (int i = 0; i < 32; ++i)
        palette.push_back(mix(a, Qt::white, i / 31.0));

    std::vector<std::vector<std::uint8_t>> images;
    for (int f = 0; f < frames; ++f) {
        std::vector<std::uint8_t> pixels(std::size_t(width) * height);
        // The light's x position moves from -40 to width + 40 across the frames. For example, with
        // width 200 and 10 frames, frame 0 is at -40, frame 5 at 100 and frame 9 at 212.
        const int band = (width + 80) * f / std::max(1, frames) - 40;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // d is the distance from a line slanted by half a pixel per row. Pixels within 32
                // of it take 255 - d, which falls in 224..255 on the white ramp and is brightest
                // on the line. Every other pixel takes a diagonal index in 0..223; for width 200,
                // x = 199 maps to 223 before y is added.
                const int d = std::abs(x - band + (y - height / 2) / 2);
                pixels[std::size_t(y) * width + x] =
                    std::uint8_t(d < 32 ? 255 - d : ((x * 223 / std::max(1, width - 1)) + y) % 224);
            }
        images.push_back(std::move(pixels));
    }
    return gif(width, height, palette, images, 12);
}

QByteArray bitmap(Random& r, int width, int height)
{
    QImage img(width, height, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient bg(0, 0, width, 0);
    bg.setColorAt(0, QColor(210, 0, 1));
    bg.setColorAt(0.5, hue(r, 160, 120));
    bg.setColorAt(1, QColor(61, 65, 74));
    p.fillRect(img.rect(), bg);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 60));
    // The 30-pixel stripes repeat every 90 pixels, starting at a random offset drawn from
    // below(40).
    for (int x = r.below(40); x < width; x += 90)
        p.drawRect(QRectF(x, 0, 30, height));
    p.end();
    // BMP is stored uncompressed; no quality is passed.
    return encode(img, "BMP");
}

namespace {

// Standard-font text with the Turkish letters the Latin-1 range lacks mapped onto spare codes.
QByteArray pdfText(const QString& s)
{
    // The six letters map to 0x80..0x85, the codes that pdfPage's /Differences array renames from
    // 128 on. Any other character at or above 256 becomes '?'.
    QByteArray out;
    for (QChar ch : s) {
        char c;
        switch (ch.unicode()) {
        case u'Ğ': c = char(0x80); break;
        case u'ğ': c = char(0x81); break;
        case u'İ': c = char(0x82); break;
        case u'ı': c = char(0x83); break;
        case u'Ş': c = char(0x84); break;
        case u'ş': c = char(0x85); break;
        default: c = ch.unicode() < 256 ? char(ch.unicode()) : '?';
        }
        // Parentheses and backslashes are escaped so the PDF string literal stays balanced.
        if (c == '(' || c == ')' || c == '\\')
            out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

} // namespace

namespace {

// A one-page A4 document around a content stream, with Helvetica (F1) and, when asked for,
// Helvetica-Bold (F2), carrying the Turkish letters on the codes pdfText uses.
QByteArray pdfPage(const QByteArray& content, bool bold)
{
    // Both fonts share this encoding, so the same byte shows the same Turkish letter in regular
    // and bold.
    const QByteArray encoding = "/Encoding << /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences [128 /Gbreve "
                                "/gbreve /Idotaccent /dotlessi /Scedilla /scedilla] >>";
    // Object numbers come from this order (1 to 5, and 6 for the bold font) and must match the "n
    // 0 R" references inside. Reordering the entries breaks the links.
    std::vector<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R" +
            QByteArray(bold ? " /F2 6 0 R" : "") + " >> >> /Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica " + encoding + " >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream",
    };
    if (bold)
        objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold " + encoding + " >>");
    // The comment line of high bytes after the header follows the PDF convention of marking the
    // file as binary.
    QByteArray pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<qsizetype> offsets;
    int n = 0;
    for (const QByteArray& o : objects) {
        // Each object's byte offset is recorded before it is appended; the cross-reference table
        // lists these offsets.
        offsets.push_back(pdf.size());
        pdf += QByteArray::number(++n) + " 0 obj\n" + o + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The table starts with the free entry for object 0, then one line per object. Every line is
    // exactly 20 bytes: a 10-digit offset, a generation number of 00000, "n", a space and a
    // newline.
    pdf += "xref\n0 " + QByteArray::number(n + 1) + "\n0000000000 65535 f \n";
    for (qsizetype off : offsets)
        pdf += QByteArray::number(off).rightJustified(10, '0') + " 00000 n \n";
    // startxref gives the byte offset at which the xref table begins.
    pdf += "trailer\n<< /Size " + QByteArray::number(n + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// Text at a point, in font F1 or F2 of the given size.
QByteArray text(double x, double y, const QString& s, int size, bool bold = false)
{
    // Each call is its own BT/ET block, so Td positions from the page origin at the bottom left,
    // in points.
    return "BT /" + QByteArray(bold ? "F2 " : "F1 ") + QByteArray::number(size) + " Tf " + QByteArray::number(x) + " " +
           QByteArray::number(y) + " Td (" + pdfText(s) + ") Tj ET\n";
}

// Width in points of an amount's characters (digits, separators, blanks, "TL") in Helvetica.
double amountWidth(const QString& s, int size, bool bold)
{
    // Uses Helvetica's widths in thousandths of the font size. For example, "9.160,00 TL" in bold
    // at 14 pt is 6×556 + 3×278 + 611 + 611 = 5392 units, which gives 75.5 pt.
    double units = 0;
    for (QChar c : s) {
        if (c.isDigit())
            units += 556;
        else if (c == u'.' || c == u',' || c == u' ')
            units += 278;
        else if (c == u'T')
            units += 611;
        else if (c == u'L')
            units += bold ? 611 : 556;
        else
            units += 556;
    }
    return units * size / 1000;
}

// Sets the fill colour for later shapes and text, with channels in 0..1.
QByteArray fill(double r, double g, double b) { return QByteArray::number(r) + " " + QByteArray::number(g) + " " + QByteArray::number(b) + " rg\n"; }
// op is "f" to fill the rectangle or "S" to stroke its outline.
QByteArray rect(double x, double y, double w, double h, const char* op)
{
    return QByteArray::number(x) + " " + QByteArray::number(y) + " " + QByteArray::number(w) + " " + QByteArray::number(h) + " re " + op + "\n";
}

} // namespace

QByteArray textPdf(const QString& title, const QStringList& lines)
{
    QByteArray content = "BT /F1 16 Tf 56 780 Td (" + pdfText(title) + ") Tj /F1 11 Tf 0 -32 Td 16 TL\n";
    for (const QString& l : lines)
        content += "(" + pdfText(l) + ") Tj T*\n";
    content += "ET\n";
    return pdfPage(content, false);
}

QByteArray receiptPdf(const Receipt& d)
{
    const auto u = [](const char* s) { return QString::fromUtf8(s); };
    QByteArray c;
    // Letterhead: the firm on a dark band, its address under it.
    c += fill(0.06, 0.23, 0.39) + rect(0, 772, 595, 70, "f");
    // The fill colour set here, white, also applies to the next text call.
    c += fill(1, 1, 1) + text(40, 808, u("TEZVAL OTOMOTİV"), 22, true);
    c += text(40, 789, u("Yedek Parça Toptan Ticaret A.Ş."), 10);
    c += text(390, 808, u("Merkez Şube"), 10, true) + text(390, 794, u("Sanayi Mah. Parça Sk. No: 12"), 9) +
         text(390, 782, u("İstanbul  ·  0212 555 01 01"), 9);
    // Title and the receipt's number and date.
    c += fill(0.06, 0.23, 0.39) + text(40, 725, u("SANAL POS ÖDEME DEKONTU"), 17, true);
    c += fill(0.35, 0.40, 0.47) + text(40, 707, u("Çevrim içi kart ödemesi"), 10);
    c += fill(0.11, 0.16, 0.22) + text(390, 725, u("Dekont No: ") + d.number, 10, true) + text(390, 710, u("Tarih: ") + d.when, 10);
    // The payment, one row per fact: label on grey, value on white.
    const std::pair<QString, QString> rows[] = {
        {u("Cari Ünvanı"), d.dealer},   {u("Cari No"), d.account},     {u("İşlem Tarihi"), d.when},
        {u("Kart Numarası"), d.card},   {u("Onay Kodu"), d.approval},  {u("İşlem Türü"), u("Satış - Tek Çekim")},
    };
    // The six rows run downwards from y = 660 in 26 pt steps and end with y at 504.
    double y = 660;
    constexpr double h = 26;
    for (const auto& [label, value] : rows) {
        c += fill(0.93, 0.95, 0.97) + rect(40, y, 150, h, "f");
        // A 0.5 pt grey outline frames the whole 515 pt row, from x = 40 to 555.
        c += "0.79 0.83 0.87 RG 0.5 w\n" + rect(40, y, 515, h, "S");
        c += fill(0.25, 0.30, 0.36) + text(50, y + 9, label, 10);
        c += fill(0.11, 0.16, 0.22) + text(202, y + 9, value, 10, true);
        y -= h;
    }
    // The amount, right-aligned on a stronger row.
    c += fill(0.06, 0.23, 0.39) + rect(40, y - 8, 515, h + 8, "f");
    c += fill(1, 1, 1) + text(50, y + 2, u("TAHSİL EDİLEN TUTAR"), 12, true);
    // Right-aligns the amount so its end sits at x = 545, 10 pt inside the row's right edge.
    c += text(545 - amountWidth(d.amount, 14, true), y + 1, d.amount, 14, true);
    // A note and the page's foot.
    y -= 70;
    c += fill(1, 0.96, 0.84) + rect(40, y, 515, 34, "f");
    c += fill(0.45, 0.33, 0.05) + text(52, y + 13, u("Bu belge demo verisidir; gerçek bir ödeme içermez."), 10);
    c += "0.79 0.83 0.87 RG 0.5 w 40 60 m 555 60 l S\n";
    c += fill(0.35, 0.40, 0.47) + text(40, 46, u("Tezval Otomotiv B2B  ·  www.tezval.example"), 8) + text(520, 46, u("Sayfa 1/1"), 8);
    return pdfPage(c, true);
}

} // namespace demo::media
