// The picture control.
#include "kit/ui/picturebox.h"

#include <QPainter>

namespace kit {

// With no background fill, whatever lies under the widget shows through, also in the bands the
// proportional scaling leaves free.
PictureBox::PictureBox(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

void PictureBox::setPicture(const QImage& image)
{
    picture_ = image;
    update();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    if (picture_.isNull())
        return;
    QSize sz = picture_.size();
    sz.scale(size(), Qt::KeepAspectRatio); // stretched up or down, proportions kept
    // Centres the scaled size: a 200x100 picture in a 300x300 control becomes 300x150 at (0, 75).
    const QRect target(QPoint((width() - sz.width()) / 2, (height() - sz.height()) / 2), sz);
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, picture_);
}

} // namespace kit
