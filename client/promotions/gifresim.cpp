// The animated picture control.
#include "promotions/gifresim.h"

#include <QBuffer>
#include <QImage>
#include <QMovie>
#include <QPixmap>

TGifResim::TGifResim(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
}

TGifResim::~TGifResim()
{
    // The movie reads from the buffer: it goes first.
    setMovie(nullptr);
    movie_.reset();
}

bool TGifResim::ResimYukle(const QByteArray& bytes)
{
    // Bytes starting with the GIF signature go to QMovie; everything else is tried as a still
    // picture.
    if (bytes.startsWith("GIF8")) {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(bytes);
        buffer->open(QIODevice::ReadOnly);
        auto movie = std::make_unique<QMovie>(buffer.get(), QByteArray("gif"));
        // On failure the new movie and buffer are freed, and the old picture, movie and bytes stay
        // as they were.
        if (!movie->isValid() || !movie->jumpToFrame(0))
            return false;
        movie->setCacheMode(QMovie::CacheAll);
        // The label lets go of the old movie before movie_ is replaced. Assigning movie_ before
        // buffer_ destroys the old movie before the buffer it read from.
        setMovie(nullptr);
        movie_ = std::move(movie);
        buffer_ = std::move(buffer);
        bytes_ = bytes;
        setMovie(movie_.get());
        // With Animate off, the movie is shown on frame 0 from the jump above.
        if (fAnimate)
            movie_->start();
        return true;
    }
    QImage image;
    if (!image.loadFromData(bytes))
        return false;
    setMovie(nullptr);
    movie_.reset();
    buffer_.reset();
    bytes_ = bytes;
    setPixmap(QPixmap::fromImage(image));
    return true;
}

QSize TGifResim::ResimBoyu() const
{
    if (movie_)
        return movie_->currentImage().size();
    // A pixmap set without ResimYukle does not count: with no held bytes the size is empty.
    return bytes_.isEmpty() ? QSize() : pixmap().size();
}

void TGifResim::SetAnimate(bool value)
{
    if (value == fAnimate)
        return;
    fAnimate = value;
    if (!movie_)
        return;
    if (value)
        movie_->start();
    else
        movie_->stop();
}

void TGifResim::GosterAnim()
{
    if (movie_)
        movie_->start();
    show();
}

void TGifResim::GizleDurdur()
{
    hide();
    if (movie_)
        movie_->stop();
}

bool TGifResim::Oynuyor() const { return movie_ && movie_->state() == QMovie::Running; }
