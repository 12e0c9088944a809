// TGifResim: a picture control that plays an animated GIF (or shows a still picture) held in bytes.
#pragma once

#include <QByteArray>
#include <QLabel>

#include <memory>

class QBuffer;
class QMovie;

class TGifResim : public QLabel {
    Q_OBJECT
public:
    explicit TGifResim(QWidget* parent = nullptr);
    ~TGifResim() override;

    // The picture: a GIF plays when Animate is on, any other picture the platform decodes is shown
    // still. False (and the old picture kept) when the bytes are no picture.
    bool ResimYukle(const QByteArray& bytes);
    bool ResimVar() const { return !bytes_.isEmpty(); }
    bool Gif() const { return movie_ != nullptr; }
    // The size of the held picture, or an empty size.
    QSize ResimBoyu() const;

    bool Animate() const { return fAnimate; }
    // Nothing happens when the value is unchanged; otherwise a held GIF starts or stops.
    void SetAnimate(bool value);
    void GosterAnim();  // start the animation, then show
    void GizleDurdur(); // hide, then stop the animation
    bool Oynuyor() const; // the GIF is running

private:
    bool fAnimate = false;
    QByteArray bytes_;
    std::unique_ptr<QBuffer> buffer_;
    std::unique_ptr<QMovie> movie_;
};
