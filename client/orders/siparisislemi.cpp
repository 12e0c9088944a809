// The actions on one order.
#include "orders/siparisislemi.h"

#include "app/oturum.h"
#include "core/table.h"
#include "core/tekrarsiparis.h"
#include "kargotakip.h"
#include "kit/net/reader.h"
#include "kit/ui/shell.h"
#include "session/cagri.h"
#include "session/utils.h"

void TekrarSiparisVer(Oturum& oturum, int idno, QWidget* pencere, const std::function<void()>& sepetDegisti)
{
    // Only an explicit Yes goes on; any other answer returns before any call is made.
    if (MesajVer(QStringLiteral("%1 numaralı siparişin satırları bugünkü fiyatlarla sepete eklensin mi?").arg(idno),
                 mtConfirmation, mbYesNo, mbYes, pencere) != mrYes)
        return;
    kit::Table satirlar;
    {
        // The braces end the Cagri as soon as its answer is loaded into satirlar, before the
        // result is read and the user is told.
        Cagri cagri(*oturum.bagc, Acilis::SonMesajli);
        // A call that could not be opened returns here without a further message.
        if (!cagri)
            return;
        satirlar.loadReader(cagri->TekrarSiparisVer(oturum.sbilgi.FCARINO, idno)->table());
    }
    const TekrarSiparisSonucu sonuc = TekrarSiparisOku(satirlar);
    // The basket callback runs only when at least one line went in and a callback was given.
    if (sonuc.eklenen > 0 && sepetDegisti)
        sepetDegisti();
    MesajVer(TekrarSiparisMesaji(sonuc), sonuc.eklenen > 0 ? mtInformation : mtWarning, mbOKOnly, mbOK, pencere);
}

void KargoTakipAc(const QString& desen, const QString& takipNo, QWidget* pencere)
{
    // A blank or whitespace-only number warns and stops before any address is built.
    if (takipNo.trimmed().isEmpty()) {
        MesajVer(QStringLiteral("Bu siparişin kargo takip numarası henüz yok."), mtWarning, mbOKOnly, mbOK, pencere);
        return;
    }
    const QString adres = kargo::TakipAdresi(desen, takipNo);
    if (adres.isEmpty()) {
        MesajVer(QStringLiteral("Bu kargo firmasının takip adresi tanımlı değil; takip numarası: %1").arg(takipNo.trimmed()),
                 mtWarning, mbOKOnly, mbOK, pencere);
        return;
    }
    // When the shell cannot open the address, the error shows that address.
    if (!kit::shellExecute(adres))
        MesajVer(QStringLiteral("Kargo takip sayfası açılamadı:\n%1").arg(adres), mtError, mbOKOnly, mbOK, pencere);
}
