// The opening advertisements window.
#include "promotions/acilisreklam.h"

#include "core/onaltilik.h"
#include "kit/net/connection.h"
#include "kit/ui/busyindicator.h"
#include "kit/ui/modal.h"
#include "kit/ui/picturebox.h"
#include "kit/ui/style.h"
#include "promotions/duyurusekmesi.h"
#include "remote/beklesinu.h"
#include "session/cagri.h"

#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// What one load brought back to the UI thread.
struct Reklam {
    bool sayildi = false;  // the count came back
    bool geldi = false;    // a record came (its search text is then taken even if the rest failed)
    bool tamam = false;    // count, record and picture all read
    // adet is the number of advertisements; baslik is the title; arama is the search text, which
    // decides what a click on the picture does; resim is the decoded picture.
    int adet = 0;
    QString baslik, arama;
    QImage resim;
};

} // namespace

Tacilisreklam::Tacilisreklam(QWidget* AOwner) : QDialog(AOwner)
{
    setObjectName(QStringLiteral("acilisreklam"));
    setWindowTitle(QStringLiteral("Duyurular"));
    setFont(kit::tahoma(13, true));
    // Fixed size: the picture gets what is left between the 34-pixel title and the 56-pixel bottom
    // panel.
    setFixedSize(606, 480);
    setStyleSheet(QStringLiteral("#acilisreklam { background: #ffffff; }"));

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFixedHeight(34);
    Label1->setStyleSheet(QStringLiteral("#Label1 { background: #0f3a63; color: #ffffff; font-size: 16px; }"));
    v->addWidget(Label1);

    cxImage1 = new kit::PictureBox(this);
    cxImage1->setObjectName(QStringLiteral("cxImage1"));
    cxImage1->setCursor(Qt::PointingHandCursor);
    v->addWidget(cxImage1, 1);

    auto* alt = new QWidget(this);
    alt->setObjectName(QStringLiteral("altpanel"));
    alt->setFixedHeight(56);
    alt->setStyleSheet(QStringLiteral("#altpanel { background: #eef2f6; border-top: 1px solid #c9d3dd; }"));
    auto* h = new QHBoxLayout(alt);
    h->setContentsMargins(6, 3, 6, 3);
    Button1 = new QPushButton(alt);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    Button1->setToolTip(QStringLiteral("Önceki"));
    Button2 = new QPushButton(alt);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    Button2->setToolTip(QStringLiteral("Sonraki"));
    for (auto* b : {Button1, Button2}) {
        b->setFixedSize(49, 44);
        b->setIconSize(QSize(28, 28));
        h->addWidget(b);
    }
    gifstokara = new kit::BusyIndicator(alt);
    gifstokara->setObjectName(QStringLiteral("gifstokara"));
    h->addWidget(gifstokara);
    Label2 = new QLabel(alt);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    h->addWidget(Label2, 1);
    Button1xxx = new QPushButton(QStringLiteral("Kapat"), alt);
    Button1xxx->setObjectName(QStringLiteral("Button1xxx"));
    Button1xxx->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    Button1xxx->setFixedHeight(44);
    Button1xxx->setMinimumWidth(110);
    h->addWidget(Button1xxx);
    v->addWidget(alt);

    // The window sees every key first; no button takes part in tab navigation.
    for (auto* b : {Button1, Button2, Button1xxx}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
    }
    cxImage1->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::StrongFocus);
    // Clicks on the picture are caught in eventFilter, since PictureBox is given no click signal
    // here.
    cxImage1->installEventFilter(this);

    connect(Button1, &QPushButton::clicked, this, kit::handler([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, kit::handler([this] { Button2Click(); }));
    connect(Button1xxx, &QPushButton::clicked, this, kit::handler([this] { Button1xxxClick(); }));
}

// The flag is shared with any pending worker, so a worker that has not yet started its fetch
// returns at once after the window is gone.
Tacilisreklam::~Tacilisreklam() { *kapandi_ = true; }

// Keeps its own clone of the connection and a copy of the result info, then loads the first
// advertisement.
void Tacilisreklam::Ac(const kit::Connection& _c, const TSonucBilgisi& _b)
{
    con = _c.clone();
    Bilgim.Kopyala(_b);
    sirasi = 1;
    REsimGoster(sirasi);
}

// Shows the position against the count, for example "2 / 5"; before the first count arrives adet
// is whatever the window last had.
void Tacilisreklam::KonumYaz() { Label2->setText(QStringLiteral("%1 / %2").arg(sirasi).arg(adet)); }

bool Tacilisreklam::REsimGoster(int sira)
{
    // Only one load at a time: while one runs, the call returns false and changes nothing.
    if (yukleniyor_)
        return false;
    yukleniyor_ = true;
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    gifstokara->start();
    auto sonuc = std::make_shared<Reklam>();
    std::shared_ptr<kit::Connection> baglanti = con;
    // The worker captures shared copies of the result holder, the connection and the closed flag,
    // so these stay valid however long the fetch takes.
    Async([sonuc, baglanti, sira, kapandi = kapandi_] {
        // ReklamYukle: every error of the fetch or the picture is swallowed; the window keeps what it shows.
        if (*kapandi)
            return;
        try {
            Cagri cagri(*baglanti, Acilis::SonMesajli);
            if (!cagri)
                return;
            // sira is 1-based while the server's index starts at 0: sira 1 asks for index 0.
            sonuc->adet = cagri->AcilisReklamAdet();
            sonuc->sayildi = true;
            // A null record leaves geldi and tamam false, so the window keeps its title, picture
            // and search text.
            const TAcilisEkran* r = cagri->AcilisREklamVer(sira - 1);
            if (r) {
                sonuc->geldi = true;
                sonuc->arama = r->FArama;
                sonuc->baslik = r->FBaslik;
                // A string that does not convert, or bytes that are not a readable image, leave
                // tamam false while the title and search text are already filled.
                const std::optional<QByteArray> bytes = HexAkisaCevir(r->FResim);
                if (bytes && sonuc->resim.loadFromData(*bytes))
                    sonuc->tamam = true;
            }
        } catch (...) {
        }
    }).Await(this, [this, sonuc] {
        // Runs back on the window's thread and undoes the busy state first, whatever the worker
        // managed.
        yukleniyor_ = false;
        Button1->setEnabled(true);
        Button2->setEnabled(true);
        gifstokara->stop();
        if (sonuc->geldi)
            arama = sonuc->arama;
        // A count that did not come back keeps the one the window had.
        if (sonuc->sayildi)
            adet = sonuc->adet;
        // Title and picture change only together and only when everything was read; when the
        // picture failed, the old picture stays while arama already holds the new record's search
        // text.
        if (sonuc->tamam) {
            Label1->setText(sonuc->baslik);
            cxImage1->setPicture(sonuc->resim);
        }
        KonumYaz();
    });
    return true;
}

// At the first advertisement or while a load runs, nothing happens.
void Tacilisreklam::Button1Click()
{
    if (sirasi == 1 || yukleniyor_)
        return;
    --sirasi;
    REsimGoster(sirasi);
    // The position label shows the new number at once, before the load that REsimGoster started
    // has finished.
    KonumYaz();
}

void Tacilisreklam::Button2Click()
{
    // Also stops forward moves before any count has arrived: with sirasi 1 and adet 0, 1 >= 0
    // returns.
    if (sirasi >= adet || yukleniyor_)
        return;
    ++sirasi;
    REsimGoster(sirasi);
    KonumYaz();
}

void Tacilisreklam::Button1xxxClick() { reject(); }

// A click on the picture accepts the dialog when the search text has more than whitespace, and
// rejects it otherwise.
void Tacilisreklam::cxImage1Click()
{
    if (arama.trimmed().isEmpty())
        reject();
    else
        accept();
}

void Tacilisreklam::keyPressEvent(QKeyEvent* e)
{
    // Every key is taken here: Left and Right move between advertisements, and any other key, even
    // a lone modifier such as Shift, closes the dialog with reject.
    e->accept();
    if (e->key() == Qt::Key_Left)
        kit::runReported([this] { Button1Click(); });
    else if (e->key() == Qt::Key_Right)
        kit::runReported([this] { Button2Click(); });
    else
        reject();
}

bool Tacilisreklam::eventFilter(QObject* o, QEvent* e)
{
    // Counts only a left-button release inside the picture's rectangle, so a press dragged off the
    // picture and released outside does nothing; the type check makes the cast to QMouseEvent
    // match the event.
    if (o == cxImage1 && e->type() == QEvent::MouseButtonRelease) {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::LeftButton && cxImage1->rect().contains(m->position().toPoint())) {
            kit::runReported([this] { cxImage1Click(); });
            return true;
        }
    }
    // Every other event goes on to the normal handling.
    return QDialog::eventFilter(o, e);
}
