// A picture control: shows its picture stretched into its bounds, keeping the proportions, centred,
// over a transparent background so that whatever lies below shows until a picture is set.
#pragma once

#include <QImage>
#include <QWidget>

namespace kit {

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    void setPicture(const QImage& image); // a null image clears it
    const QImage& picture() const { return picture_; }
    bool hasPicture() const { return !picture_.isNull(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QImage picture_;
};

} // namespace kit
