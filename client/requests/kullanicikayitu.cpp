// The password change request window: layout, pre-filling, the required-field check and the send.
#include "requests/kullanicikayitu.h"

#include "kit/net/connection.h"
#include "kit/ui/modal.h"
#include "kit/ui/style.h"
#include "kit/ui/widgets.h"
#include "session/cagri.h"
#include "session/utils.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

Tkullanicikayit::Tkullanicikayit(QWidget* AOwner, const TSonucBilgisi& _b, const kit::Connection& _c) : QDialog(AOwner)
{
    setObjectName(QStringLiteral("kullanicikayit"));
    setFont(kit::tahoma(13, true));
    // con and Bilgim belong to the window. Every server call below goes through con, and Bilgim
    // supplies the computer id, user name and company name shown in the fields.
    con = _c.clone();
    Bilgim.Kopyala(_b);

    // Makes a plain QLineEdit unless one is passed in, then names it and fixes its width. 502 is a
    // full row, and two 233-wide edits plus the row spacing of 36 also make 502, so paired rows
    // line up with single ones.
    const auto edit = [this](const char* name, int width, QLineEdit* e = nullptr) {
        if (!e)
            e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setFixedWidth(width);
        return e;
    };
    firmaadi = edit("firmaadi", 502);
    adres1 = edit("adres1", 502);
    adres2 = edit("adres2", 502);
    ilce = edit("ilce", 233);
    sehir = edit("sehir", 233);
    telefon = edit("telefon", 233);
    fax = edit("fax", 233);
    vd = edit("vd", 233);
    vn = edit("vn", 233);
    yetkili = edit("yetkili", 502);
    kullaniciadi = edit("kullaniciadi", 502);
    // Sign-in takes passwords in capitals only, so the wanted one is typed the same way to stay usable.
    sifre = edit("sifre", 502, new kit::UpperCaseEdit(this));
    mail = edit("mail", 502);
    kargoambar = edit("kargoambar", 502);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(16, 10, 16, 10);
    v->setSpacing(6);
    lblid = new QLabel(this);
    lblid->setObjectName(QStringLiteral("lblid"));
    v->addWidget(lblid);
    const auto heading = [this](const QString& text, const char* name) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(Qt::AlignCenter);
        QFont f = kit::tahoma(15, true);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: #0f3a63; padding: 4px;"));
        return l;
    };
    Label1 = heading(QStringLiteral("Firma Bilgileri"), "Label1");
    Label8 = heading(QStringLiteral("Kullanıcı Bilgileri"), "Label8");

    int row = 0;
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(10);
    g->setVerticalSpacing(6);
    // row is captured by reference, so each call fills the next grid row: a right-aligned caption
    // in column 0 and one or two edits in column 1. setBuddy lets the caption's shortcut focus the
    // first edit.
    const auto line = [&](const QString& caption, QLineEdit* a, QLineEdit* b = nullptr) {
        auto* l = new QLabel(caption, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setBuddy(a);
        g->addWidget(l, row, 0);
        auto* h = new QHBoxLayout;
        h->setSpacing(36);
        h->addWidget(a);
        if (b)
            h->addWidget(b);
        h->addStretch(1);
        g->addLayout(h, row, 1);
        ++row;
    };
    // Headings span both columns and also advance row, keeping both sections in the same grid and
    // column widths.
    g->addWidget(Label1, row++, 0, 1, 2);
    line(QStringLiteral("Firma Adı:"), firmaadi);
    line(QStringLiteral("Adres:"), adres1);
    line(QStringLiteral("Adres2:"), adres2);
    line(QStringLiteral("İlçe/Şehir:"), ilce, sehir);
    line(QStringLiteral("Telefon/Fax:"), telefon, fax);
    line(QStringLiteral("Vergi Dairesi / No:"), vd, vn);
    line(QStringLiteral("Yetkili:"), yetkili);
    g->addWidget(Label8, row++, 0, 1, 2);
    line(QStringLiteral("Kullanıcı Adı:"), kullaniciadi);
    line(QStringLiteral("Şifre:"), sifre);
    line(QStringLiteral("Mail:"), mail);
    line(QStringLiteral("Kargo Ambar:"), kargoambar);
    g->setColumnStretch(1, 1);
    v->addLayout(g);
    v->addStretch(1);

    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::NoFrame);
    const kit::ButtonRow buttons = kit::buttonRow(panel, QStringLiteral("Gönder"), QStringLiteral("Kapat"));
    panel->setLayout(buttons.layout);
    buttons.layout->setContentsMargins(0, 6, 0, 0);
    Button2 = buttons.action;
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1 = buttons.close;
    Button1->setObjectName(QStringLiteral("Button1"));
    v->addWidget(panel);
    connect(Button2, &QPushButton::clicked, this, &Tkullanicikayit::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &Tkullanicikayit::Button1Click);

    QWidget* order[] = {firmaadi, adres1, adres2, ilce, sehir, telefon, fax, vd, vn, yetkili,
                        kullaniciadi, sifre, mail, kargoambar, Button2, Button1};
    // Links the 16 widgets pairwise in 15 setTabOrder calls, so Tab walks the fields in reading
    // order and ends on the two buttons.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    setFixedSize(705, 514);
    // Centred on the owner's top-level window, after setFixedSize so rect() is final. With no
    // owner, the position is left to the system.
    if (AOwner)
        move(AOwner->window()->frameGeometry().center() - rect().center());

    // The computer id is shown and is also the key for the account lookup and the request sent
    // later.
    _idsi = Bilgim.FBILGISAYARID;
    lblid->setText(QStringLiteral("Bilgisayar ID: ") + _idsi);
    kullaniciadi->setText(Bilgim.FADI);
    firmaadi->setText(Bilgim.FCariAdi);
    // Runs only after every edit exists, since it fills them. The edits stay empty when the call
    // cannot open or the server returns no record.
    HesapBilgisiAl();
    setWindowTitle(QStringLiteral("Şifre Değiştirme İsteği"));
    firmaadi->setFocus();
}

Tkullanicikayit::~Tkullanicikayit() = default;

std::unique_ptr<Tkullanicikayit> Tkullanicikayit::Ac(QWidget* AOwner, const TSonucBilgisi& _b, const kit::Connection& _c)
{
    // The caller owns the returned window.
    return std::make_unique<Tkullanicikayit>(AOwner, _b, _c);
}

void Tkullanicikayit::HesapBilgisiAl()
{
    try {
        Cagri cagri(*con, Acilis::SonMesajli);
        // When the Cagri converts to false, the method leaves without filling any field or raising
        // an error.
        if (!cagri)
            return;
        // A null record means the server answered null. The address, phone and tax fields are then
        // left empty.
        if (const TMobilCariBilgisi* r = cagri->MobilCariBilgisiGetir(0, _idsi)) {
            adres1->setText(r->FADRES1);
            adres2->setText(r->FADRES2);
            ilce->setText(r->FILCE);
            sehir->setText(r->FSEHIR);
            telefon->setText(r->FTEL1);
            fax->setText(r->FFAX1);
            vd->setText(r->FVERGIDAIRESI);
            vn->setText(r->FVERGINO);
        }
    } catch (const std::exception& e) {
        // The error is shown but not rethrown, so the constructor always finishes and the window
        // opens with whatever was filled.
        kit::showError(QString::fromUtf8(e.what()), this);
    }
}

bool Tkullanicikayit::AlanKontrol()
{
    // The required fields, in check order, each with the message naming it. adres2, fax, vd, vn
    // and kargoambar may stay empty.
    const std::pair<QLineEdit*, const char*> alanlar[] = {
        {firmaadi, "Firma Adı boş olamaz !"},   {adres1, "Adres boş olamaz !"},
        {ilce, "İlçe Adı boş olamaz !"},        {sehir, "Şehir Adı boş olamaz !"},
        {telefon, "Telefon  boş olamaz !"},     {yetkili, "Yetkili  boş olamaz !"},
        {kullaniciadi, "Kullanıcı  boş olamaz !"}, {sifre, "Şifre  boş olamaz !"},
        {mail, "Mail  boş olamaz !"},
    };
    for (const auto& [alan, mesaj] : alanlar) {
        // Trimmed, so a field of only spaces counts as empty. The first empty field gets focus
        // with its text selected before the warning, and checking stops there.
        if (alan->text().trimmed().isEmpty()) {
            alan->selectAll();
            alan->setFocus();
            MesajVer(QString::fromUtf8(mesaj), mtWarning, mbOKOnly, mbOK, this);
            return false;
        }
    }
    return true;
}

void Tkullanicikayit::IstekGonder()
{
    {
        // The inner scope releases the Cagri before the confirmation box opens.
        Cagri cagri(*con, Acilis::SonMesajli);
        if (!cagri)
            return;
        cagri->MailGonserCari(_idsi, QStringLiteral("Şifre Değiştirme İsteği"), firmaadi->text(), adres1->text(),
                              adres2->text(), ilce->text(), sehir->text(), telefon->text(), fax->text(), vd->text(),
                              vn->text(), yetkili->text(), kullaniciadi->text(), sifre->text(), mail->text(),
                              kargoambar->text());
    }
    // Reached only when the call returned without throwing. A Cagri that failed to open returns
    // earlier with no message.
    MesajVer(QStringLiteral("İsteğiniz Gönderildi!"), mtInformation, mbOKOnly, mbOK, this);
}

void Tkullanicikayit::Button2Click()
{
    if (!AlanKontrol())
        return;
    // A failed call reaches the general error display; the window stays open with the texts typed.
    try {
        IstekGonder();
    } catch (const std::exception& e) {
        kit::showError(QString::fromUtf8(e.what()), this);
    }
}

// Closes the window as Rejected, and nothing typed is sent.
void Tkullanicikayit::Button1Click() { reject(); }
