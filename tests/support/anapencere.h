// The main window's parts as tests and benchmarks reach them: by their object names, never by
// members of the window.
#pragma once

#include "account/ekstresekmesi.h"
#include "app/unit1.h"
#include "basket/sepetsekmesi.h"
#include "catalogue/stoksekmesi.h"
#include "catalogue/urunsekmesi.h"
#include "kit/ui/busyindicator.h"
#include "orders/bakiyesiparisler.h"
#include "orders/oncekisekmesi.h"
#include "promotions/duyurusekmesi.h"
#include "promotions/gifresim.h"
#include "widgets/realtimemarquee.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <memory>
#include <stdexcept>
#include <string>

namespace e2e {

// The main window's parts the tests reach, found by their object names (which are the names the
// main window gives them) or, for the tabs' own classes, by their class. A part that is not there
// fails the test; only the balances window inside its tab may be missing (null).
class Ana {
public:
    // Keeps a reference, not a copy, so the window must outlive this object. The unique_ptr
    // overload dereferences the pointer, which must therefore not be null.
    explicit Ana(const TForm1& f) : f_(f) {}
    explicit Ana(const std::unique_ptr<TForm1>& f) : f_(*f) {}

    // findChild searches every descendant, not only direct children, and returns the first one
    // matching both the object name and the type. A missing part, or one of another type, throws
    // runtime_error with the name, so the test fails instead of dereferencing null. The name is
    // read as Latin-1.
    template <class T>
    T* parca(const char* ad) const
    {
        T* p = f_.findChild<T*>(QString::fromLatin1(ad));
        if (!p)
            throw std::runtime_error(std::string("the main window has no part named ") + ad);
        return p;
    }
    // With no name given, findChild returns the first descendant of class T. Each tab class is
    // therefore expected to appear once in the window. T must carry a meta-object for the error
    // message's class name.
    template <class T>
    T* sekme() const
    {
        T* p = f_.findChild<T*>();
        if (!p)
            throw std::runtime_error(std::string("the main window has no tab of class ") + T::staticMetaObject.className());
        return p;
    }

    // Every accessor looks its part up again on each call, so nothing is cached and a part
    // replaced by the window is still found.
    QTabWidget* sPageControl1() const { return parca<QTabWidget>("sPageControl1"); }
    QWidget* sstoklistesi() const { return parca<QWidget>("sstoklistesi"); }
    QWidget* ssepet() const { return parca<QWidget>("ssepet"); }
    QWidget* sonceki() const { return parca<QWidget>("sonceki"); }
    QWidget* sccariekstre() const { return parca<QWidget>("sccariekstre"); }
    QWidget* syeniler() const { return parca<QWidget>("syeniler"); }
    QWidget* skampanyali() const { return parca<QWidget>("skampanyali"); }
    QWidget* sTabSheetduyuru() const { return parca<QWidget>("sTabSheetduyuru"); }
    QWidget* sTabbakiyeler() const { return parca<QWidget>("sTabbakiyeler"); }
    QWidget* ss() const { return parca<QWidget>("ss"); }
    QWidget* Panel5() const { return parca<QWidget>("Panel5"); }
    QLineEdit* araedit() const { return parca<QLineEdit>("araedit"); }
    QToolButton* SpeedButton1() const { return parca<QToolButton>("SpeedButton1"); }
    QToolButton* SpeedButton2() const { return parca<QToolButton>("SpeedButton2"); }
    QPushButton* musteritus() const { return parca<QPushButton>("musteritus"); }
    QLabel* kullanicilbl() const { return parca<QLabel>("kullanicilbl"); }
    QLabel* cariadilbl() const { return parca<QLabel>("cariadilbl"); }
    QLabel* saticilbl() const { return parca<QLabel>("saticilbl"); }
    // Actions are found the same way, which works only while they are children somewhere in the
    // window's object tree.
    QAction* M1() const { return parca<QAction>("M1"); }
    QAction* N4() const { return parca<QAction>("N4"); }
    QAction* G1() const { return parca<QAction>("G1"); }
    QAction* R1() const { return parca<QAction>("R1"); }
    QAction* webItem() const { return parca<QAction>("webItem"); }
    QAction* OnlineOdeme() const { return parca<QAction>("OnlineOdeme"); }
    kit::BusyIndicator* gifstokara() const { return parca<kit::BusyIndicator>("gifstokara"); }
    kit::BusyIndicator* gifsepet() const { return parca<kit::BusyIndicator>("gifsepet"); }
    TGifResim* GifResim1() const { return parca<TGifResim>("GifResim1"); }
    TGifResim* RxGIFAnimator2() const { return parca<TGifResim>("RxGIFAnimator2"); }
    TRealTimeMarquee* kayanyazi() const { return parca<TRealTimeMarquee>("kayanyazi"); }
    TRealTimeMarquee* RealTimeMarquee1() const { return parca<TRealTimeMarquee>("RealTimeMarquee1"); }
    StokSekmesi* stokSekmesi() const { return sekme<StokSekmesi>(); }
    SepetSekmesi* sepetSekmesi() const { return sekme<SepetSekmesi>(); }
    YenilerSekmesi* yenilerSekmesi() const { return sekme<YenilerSekmesi>(); }
    KampanyaliSekmesi* kampanyaliSekmesi() const { return sekme<KampanyaliSekmesi>(); }
    OncekiSekmesi* oncekiSekmesi() const { return sekme<OncekiSekmesi>(); }
    EkstreSekmesi* ekstreSekmesi() const { return sekme<EkstreSekmesi>(); }
    DuyuruSekmesi* duyuruSekmesi() const { return sekme<DuyuruSekmesi>(); }
    // Unlike every other accessor, this one does not throw: it returns null when the balances
    // window is absent, so callers must check it.
    Tbakiyesiparisler* benimbakiyesiparisler() const
    {
        return f_.findChild<Tbakiyesiparisler*>(QStringLiteral("benimbakiyesiparisler"));
    }

private:
    // Borrowed, never owned; Ana neither deletes nor changes the window.
    const TForm1& f_;
};

} // namespace e2e
