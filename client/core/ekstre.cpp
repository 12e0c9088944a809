// The statement's running balance and row types.
#include "core/ekstre.h"

#include "core/table.h"

void BakiyeHesapla(kit::Table& t)
{
    const int borc = t.fieldIndex(QStringLiteral("BORC")), alacak = t.fieldIndex(QStringLiteral("ALACAK"));
    const int bakiyeSutunu = t.fieldIndex(QStringLiteral("BAKIYE")), d = t.fieldIndex(QStringLiteral("D"));
    if (!t.isOpen() || borc < 0 || alacak < 0 || bakiyeSutunu < 0 || d < 0)
        return;
    // Controls stay off while every row is written, and the cursor is put on the first row before
    // they come back.
    t.disableControls();
    double bakiye = 0;
    for (int r = 0; r < t.rowCount(); ++r) {
        // An empty amount counts as 0.
        bakiye = bakiye + (t.real(r, borc) - t.real(r, alacak));
        t.setValue(r, bakiyeSutunu, bakiye);
        QString isaret = QStringLiteral(" ");
        if (bakiye > 0)
            isaret = QStringLiteral("B");
        if (bakiye < 0)
            isaret = QStringLiteral("A");
        t.setValue(r, d, isaret);
    }
    t.first();
    t.enableControls();
}

int HareketTuru(const QString& turadi)
{
    // The payment names must match exactly, while "Fatura" only has to appear in the name with its
    // case: "Satış Faturası" gives 2, "fatura" gives 0.
    if (turadi == QLatin1String("Tediye") || turadi == QLatin1String("Tahsilat"))
        return 1;
    if (turadi.contains(QLatin1String("Fatura"), Qt::CaseSensitive))
        return 2;
    return 0;
}
