// The program's visual style.
#include "kit/ui/style.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace kit {

const char* styleSheet()
{
    // The sheet's colours repeat those of the palette set in applyStyle, so both must change
    // together to keep widgets with and without sheet rules alike.
    return R"(
QMainWindow, QDialog { background: #eef2f6; }
QToolTip { color: #1d2a38; background: #fffbe6; border: 1px solid #c9b458; }
QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fdfdfd, stop:1 #e3e8ee);
              border: 1px solid #9aa9b9; border-radius: 3px; padding: 4px 12px; color: #1d2a38; }
QPushButton:hover { border-color: #3d6f9e; }
QPushButton:pressed { background: #d3dce6; }
QPushButton:disabled { color: #8a96a3; }
QLineEdit { background: white; border: 1px solid #9aa9b9; border-radius: 2px; padding: 2px 4px;
            selection-background-color: #3d6f9e; }
QLineEdit:focus { border-color: #3d6f9e; }
QTabWidget::pane { border: 1px solid #9aa9b9; background: white; top: -1px; }
/* Tabs take no box or border rules here: those would bypass the program's tab painter. */
QMenu { background: white; border: 1px solid #9aa9b9; }
QMenu::item { padding: 6px 24px 6px 24px; }
QMenu::item:selected { background: #3d6f9e; color: white; }
QMenu::separator { height: 1px; background: #c9d3dd; margin: 3px 6px; }
QProgressBar { border: 1px solid #9aa9b9; border-radius: 3px; background: white; text-align: center; }
QProgressBar::chunk { background: #3d6f9e; }
QHeaderView::section { background: #e3e8ee; border: none; border-right: 1px solid #c9d3dd;
                       border-bottom: 1px solid #9aa9b9; padding: 3px; color: #1d2a38; }
)";
}

namespace {

QFont sans(const QString& family, int pixels, bool bold)
{
    QFont f(family);
    // The sans-serif hint lets the font matcher fall back to another sans-serif face when the
    // family is not installed.
    f.setStyleHint(QFont::SansSerif);
    // Pixel size rather than point size keeps text the same number of pixels whatever the screen's
    // dots per inch.
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

} // namespace

QFont tahoma(int pixels, bool bold) { return sans(QStringLiteral("Tahoma"), pixels, bold); }
QFont arial(int pixels, bool bold) { return sans(QStringLiteral("Arial"), pixels, bold); }

QStyle* baseStyle()
{
#ifdef Q_OS_WIN
    // QStyleFactory returns null for a style it does not know, so a missing windowsvista falls
    // back to Fusion.
    if (QStyle* s = QStyleFactory::create(QStringLiteral("windowsvista")))
        return s;
#endif
    return QStyleFactory::create(QStringLiteral("Fusion"));
}

void applyStyle(QApplication& app, QStyle* base)
{
    // A null base, the default, takes baseStyle(); if that also gives null the application keeps
    // its current style.
    if (!base)
        base = baseStyle();
    if (base)
        app.setStyle(base);
    // The palette starts from the active style's standard one so roles not set below keep that
    // style's values.
    QPalette p = app.style()->standardPalette();
    p.setColor(QPalette::Window, QColor(0xee, 0xf2, 0xf6));
    p.setColor(QPalette::WindowText, QColor(0x1d, 0x2a, 0x38));
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(0xf4, 0xf7, 0xfa));
    p.setColor(QPalette::Button, QColor(0xe9, 0xee, 0xf3));
    p.setColor(QPalette::ButtonText, QColor(0x1d, 0x2a, 0x38));
    p.setColor(QPalette::Highlight, QColor(0x3d, 0x6f, 0x9e));
    p.setColor(QPalette::HighlightedText, Qt::white);
    app.setPalette(p);
    // The sheet goes on last, after the palette, so its rules draw over palette colours where both
    // apply.
    app.setStyleSheet(QString::fromUtf8(styleSheet()));
}

} // namespace kit
