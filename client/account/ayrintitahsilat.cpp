// The payment details window.
#include "account/ayrintitahsilat.h"

#include "catalogue/izgarastili.h"
#include "columns.h"
#include "core/akis.h"
#include "core/tablehelpers.h"
#include "kit/data/excelexport.h"
#include "kit/data/grid.h"
#include "kit/net/connection.h"
#include "kit/ui/modal.h"
#include "kit/ui/shell.h"
#include "kit/ui/style.h"
#include "session/cagri.h"
#include "session/kimlik.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The fields carry Turkish names, shown as their own captions.
constexpr SutunTanimi kSutunlar[] = {
    {"Tarih", nullptr, 1, true, true},          {"Türü", nullptr, 1, true, true},   {"Cins", nullptr, 1, true, true},
    {"Vade", nullptr, 1, true, true},           {"Tutar", nullptr, 1, true, true},  {"Açıklama", nullptr, 2, true, true},
    {"EvrakNo", nullptr, 1, false, true},       {"Ref", nullptr, 1, false, true},   {"Saat", nullptr, 1, false, true},
    {"Kur", nullptr, 1, false, false},          {"KurTL", nullptr, 1, false, false}, {"Döviz Tutar", nullptr, 1, false, false},
};
static_assert(sonuc::kTahsilat.kapsar(kSutunlar), "every column of the grid is a column of the answer");

} // namespace

Tayrinti_tahsilat::Tayrinti_tahsilat(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("ayrinti_tahsilat"));
    setWindowTitle(QStringLiteral("Evrak Ayrıntı"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(900, 420);
    auto* v = new QVBoxLayout(this);
    cxGrid1 = new kit::Grid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    std::vector<kit::ColumnDef> cols;
    for (const SutunTanimi& s : kSutunlar) {
        kit::ColumnDef c;
        c.field = QString::fromUtf8(s.field); // Sutunlar reads Latin-1 names; these are Turkish
        c.weight = s.weight;
        c.visible = s.visible;
        c.offered = s.offered;
        cols.push_back(std::move(c));
    }
    cxGrid1->setColumns(cols);
    cxGrid1->setOptions(SaltOkunurIzgara(40));
    cxGrid1->setGridStyle(IzgaraStili(QColor(61, 65, 74), false, kit::tahoma(13, false)));
    cxGrid1->setFooterSummaries({{QStringLiteral("Tutar"), kit::Summary::Sum, {}}});
    cxGrid1->setDataSource(&DataSource1);
    v->addWidget(cxGrid1, 1);

    auto* h = new QHBoxLayout();
    belgeyaz = new QPushButton(QStringLiteral("PDF Al"), this);
    Button2 = new QPushButton(QStringLiteral("Excel Kaydet"), this);
    Kapat = new QPushButton(QStringLiteral("Kapat"), this);
    belgeyaz->setObjectName(QStringLiteral("belgeyaz"));
    Button2->setObjectName(QStringLiteral("Button2"));
    Kapat->setObjectName(QStringLiteral("Kapat"));
    h->addStretch(1);
    for (auto* b : {belgeyaz, Button2, Kapat}) {
        b->setMinimumSize(130, 40);
        b->setAutoDefault(false);
        h->addWidget(b);
    }
    belgeyaz->hide();
    v->addLayout(h);

    connect(Kapat, &QPushButton::clicked, this, &QDialog::accept);
    // The columns share the grid's width, also once the window has its final size; after the grid's
    // own layout, so that its viewport has that width too.
    connect(cxGrid1, &kit::Grid::resized, this, [this] {
        QTimer::singleShot(0, this, kit::handler([this] { cxGrid1->autoWidth(); }));
    });
    connect(Button2, &QPushButton::clicked, this, kit::handler([this] { kit::saveGridAsExcel(*cxGrid1, this); }));
    connect(belgeyaz, &QPushButton::clicked, this, kit::handler([this] { belgeyazClick(); }));
}

void Tayrinti_tahsilat::EnIyile()
{
    kit::SayiBicimle(TAH);
    cxGrid1->beginUpdate();
    cxGrid1->autoWidth();
    cxGrid1->endUpdate();
}

QString Tayrinti_tahsilat::DekontDosyasi(const QString& klasor, int sirano)
{
    return QDir(klasor).filePath(QStringLiteral("sanalposodeme%1.pdf").arg(sirano));
}

void Tayrinti_tahsilat::belgeyazClick()
{
    if (!con)
        return;
    const QString klasor = BelgelerKlasoru();
    QDir().mkpath(klasor);
    const QString dosya = DekontDosyasi(klasor, sirano);
    // An older receipt goes first, so a failed fetch cannot leave it looking like the new one.
    QFile::remove(dosya);
    {
        Cagri cagri(*con, Acilis::TekDeneme); // a failed open reaches the default error display
        try {
            qint64 boy = 0;
            QIODevice* akis = cagri->SAnalPosPdfVer(sirano, boy);
            if (akis && boy != 0) {
                akis->seek(0);
                // A receipt that did not arrive whole is not saved.
                if (const std::optional<QByteArray> tampon = AkisOku(akis, boy)) {
                    QSaveFile f(dosya);
                    if (f.open(QIODevice::WriteOnly) && f.write(*tampon) == tampon->size())
                        f.commit();
                }
            }
        } catch (const std::exception&) {
            // A failing receipt call leaves no file and says nothing.
        }
    }
    if (QFile::exists(dosya))
        kit::shellExecute(dosya);
}
