// Announcements, counts, opening advertisements, banners and the news line over the real server, and
// the checks made when the wholesaler stores them.
#include "katalog_testing.h"

#include "http/options.h"
#include "methods/duyuru.h"

namespace {

using ktest::Who;
namespace dy = srv::duyuru;

// Fixture over the running test server. db() reads one value from the server's store. reklam()
// asks for the advertisement at a position and returns its first record, or null when the reply
// has no records. banner() returns a banner's bytes, read from the reply's second value, and
// stores the size the server reports in the first.
class Duyuru : public ktest::Server {
protected:
    static QVariant db(const QString& sql, const QVariantList& v = {}) { return ktest::scalar(server->store(), sql, v); }
    static std::shared_ptr<TAcilisEkran> reklam(int sira, const Who& w)
    {
        const wire::MessageReader m = result(call("AcilisREklamVer", {sira}, w));
        return m.size() > 0 ? m.record<TAcilisEkran>(0) : nullptr;
    }
    static QByteArray banner(const char* op, qint64& boy)
    {
        const wire::MessageReader m = result(call(op, {}, dealer));
        boy = m.largeint(0);
        return m.stream(1);
    }
};

TEST_F(Duyuru, CountsAreTheCallersAccountsAndAStrangerIsRefused)
{
    // An expired card and a switched-off one are not counted.
    ktest::run(server->store(), QStringLiteral("INSERT INTO DUYURU (TUR, BASLIK, ARAMA, SIRA, BITIS) VALUES (1, 'Eski', '', 90, '2001-01-01')"));
    ktest::run(server->store(), QStringLiteral("INSERT INTO DUYURU (TUR, BASLIK, ARAMA, SIRA, AKTIF) VALUES (1, 'Kapalı', '', 91, 0)"));
    const auto count = [](const char* sql, int carino) { return db(QString::fromLatin1(sql), {carino}).toInt(); };
    // The dealer and the representative both ask with the dealer's session. Each must get the
    // dealer's counts.
    for (const Who* w : {&dealer, &representative}) {
        const wire::Table t = table("BalonGetir", {ktest::session(*w, ktest::kDealer)}, *w);
        ASSERT_EQ(t.rowCount(), 1);
        EXPECT_EQ(t.value(0, QStringLiteral("SEPET")).toInt(), count("SELECT COUNT(*) FROM SEPET WHERE CARINO = ?", ktest::kDealer));
        // The new-product and campaign counts are capped at 1000.
        EXPECT_EQ(t.value(0, QStringLiteral("YENI")).toInt(),
                  std::min(1000, db(QStringLiteral("SELECT COUNT(*) FROM STOK WHERE Y > 0 AND AKTIF = 1")).toInt()));
        EXPECT_EQ(t.value(0, QStringLiteral("KAMPANYA")).toInt(),
                  std::min(1000, db(QStringLiteral("SELECT COUNT(*) FROM STOK WHERE K > 0 AND AKTIF = 1")).toInt()));
        EXPECT_EQ(t.value(0, QStringLiteral("DUYURU")).toInt(), 6) << "the demo's six cards, without the expired and the switched-off one";
        // BAKIYE is compared with the number of the dealer's order lines that still have something
        // to deliver, not with an amount.
        EXPECT_DOUBLE_EQ(t.value(0, QStringLiteral("BAKIYE")).toDouble(),
                         count("SELECT COUNT(*) FROM SIPARISSATIR L JOIN SIPARIS O ON O.IDNO = L.IDNO WHERE O.CARINO = ? AND L.KALAN > 0",
                               ktest::kDealer));
    }
    // The other dealer's basket is its own.
    const wire::Table own = table("BalonGetir", {ktest::session(stranger, ktest::kStranger)}, stranger);
    EXPECT_EQ(own.value(0, QStringLiteral("SEPET")).toInt(), count("SELECT COUNT(*) FROM SEPET WHERE CARINO = ?", ktest::kStranger));
    // A stranger using the dealer's session is refused with 403. A call with no caller at all gets
    // 401.
    EXPECT_EQ(call("BalonGetir", {ktest::session(stranger, ktest::kDealer)}, stranger).status, 403);
    EXPECT_EQ(call("BalonGetir", {ktest::session(dealer, ktest::kDealer)}, Who{}).status, 401);
    ktest::run(server->store(), QStringLiteral("DELETE FROM DUYURU WHERE SIRA IN (90, 91) AND TUR = 1"));
}

TEST_F(Duyuru, CardsComeInTheirOrderWithTheirPicturesAsHexadecimalText)
{
    // The six cards must come in their stored order: the campaign card first, then the
    // new-products card, and the fifth card has no search text.
    const wire::MessageReader m = result(call("AcilisEkranlarVer2", {}, dealer));
    const auto r = m.record<TAcilisEkranlariki>(0);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->FEkranlar.size(), 6u);
    EXPECT_EQ(r->FEkranlar[0]->FArama, QStringLiteral("#KAMPANYA#"));
    EXPECT_EQ(r->FEkranlar[1]->FArama, QStringLiteral("#YENİ#"));
    EXPECT_EQ(r->FEkranlar[4]->FArama, QString());
    const QByteArray stored = db(QStringLiteral("SELECT RESIM FROM DUYURU WHERE TUR = 1 ORDER BY SIRA LIMIT 1")).toByteArray();
    // The picture travels as hexadecimal text that decodes back to the stored bytes. FFD8FF, the
    // JPEG start marker, must be written in capitals.
    EXPECT_EQ(QByteArray::fromHex(r->FEkranlar[0]->FResim.toLatin1()), stored);
    EXPECT_TRUE(r->FEkranlar[0]->FResim.startsWith(QStringLiteral("FFD8FF"))) << "a JPEG, in capital hexadecimal digits";
    EXPECT_EQ(call("AcilisEkranlarVer2", {}, Who{}).status, 401);
}

TEST_F(Duyuru, AdvertisementsByPositionAndAnEmptyRecordOutsideTheList)
{
    // The demo has three advertisements. Positions start at 0, and the representative can read
    // them too.
    EXPECT_EQ(result(call("AcilisReklamAdet", {}, dealer)).integer(0), 3);
    const auto first = reklam(0, dealer);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->FArama, QStringLiteral("#KAMPANYA#"));
    EXPECT_FALSE(first->FResim.isEmpty());
    EXPECT_EQ(reklam(2, representative)->FArama, QStringLiteral("#YENİ#"));
    // Positions past the end and negative ones still return a record, with an empty title, picture
    // and search text.
    for (int outside : {3, 1000, -1}) {
        const auto r = reklam(outside, dealer);
        ASSERT_TRUE(r) << outside;
        EXPECT_TRUE(r->FBaslik.isEmpty() && r->FResim.isEmpty() && r->FArama.isEmpty()) << outside;
    }
}

TEST_F(Duyuru, NewsLineAndBannersAsStoredAndReplaced)
{
    const QString line = result(call("KayanYaziGetir", {}, dealer)).text(0);
    // The news line is HTML with a font colour and a link.
    EXPECT_TRUE(line.contains(QStringLiteral("<font color=")));
    EXPECT_TRUE(line.contains(QStringLiteral("<a href=")));

    qint64 boy = 0;
    QByteArray gif = banner("BannerResimVer2", boy);
    // The reported size must match the bytes. Banner 2 is served as a GIF by BannerResimVer2, and
    // a BMP comes from BannerResimVer3.
    EXPECT_EQ(boy, gif.size());
    EXPECT_TRUE(gif.startsWith("GIF89a"));
    QByteArray bmp = banner("BannerResimVer3", boy);
    EXPECT_EQ(boy, bmp.size());
    EXPECT_TRUE(bmp.startsWith("BM"));

    // Replaced and removed through the routines the command line uses.
    store::Store& s = server->store();
    dy::kayanYaziYaz(s, QStringLiteral("<b>Yeni</b> duyuru"));
    EXPECT_EQ(result(call("KayanYaziGetir", {}, dealer)).text(0), QStringLiteral("<b>Yeni</b> duyuru"));
    // Text that is only spaces clears the news line to empty.
    dy::kayanYaziYaz(s, QStringLiteral("   "));
    EXPECT_EQ(result(call("KayanYaziGetir", {}, dealer)).text(0), QString());
    // Storing empty bytes removes banner 2, which is then served as empty with size 0. The
    // original GIF is stored back afterwards for later tests.
    dy::bannerYaz(s, 2, QByteArray());
    EXPECT_TRUE(banner("BannerResimVer2", boy).isEmpty());
    EXPECT_EQ(boy, 0);
    dy::bannerYaz(s, 2, gif);
    EXPECT_EQ(banner("BannerResimVer2", boy), gif);
}

TEST_F(Duyuru, OversizedOrForeignPicturesAreRefusedWhenStored)
{
    store::Store& s = server->store();
    // The test pictures are short byte runs that start with the JPEG or BMP signature followed by
    // filler.
    const QByteArray jpeg = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(100, 'j');
    QByteArray bmp = QByteArray("BM") + QByteArray(100, '\0');
    const auto refused = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const store::StoreError&) {
            return true;
        }
        return false;
    };
    // "BM" plus kBannerSiniri bytes goes past the banner limit. Banner 1 refuses a BMP, and banner
    // number 4 is refused outright.
    EXPECT_TRUE(refused([&] { dy::bannerYaz(s, 3, QByteArray("BM") + QByteArray(dy::kBannerSiniri, '\0')); }));
    EXPECT_TRUE(refused([&] { dy::bannerYaz(s, 1, bmp); })) << "the header banner is a GIF";
    EXPECT_TRUE(refused([&] { dy::bannerYaz(s, 4, bmp); }));
    // Refused cards: a picture past kDuyuruResimSiniri, bytes that are not a picture, and an
    // advertisement without any picture. News text one character past kKayanYaziSiniri is refused
    // too.
    EXPECT_TRUE(refused([&] { dy::duyuruEkle(s, 1, QStringLiteral("Büyük"), QString(), jpeg + QByteArray(dy::kDuyuruResimSiniri, 'x')); }));
    EXPECT_TRUE(refused([&] { dy::duyuruEkle(s, 1, QStringLiteral("Metin"), QString(), QByteArray("<html>")); }));
    EXPECT_TRUE(refused([&] { dy::duyuruEkle(s, 2, QStringLiteral("Resimsiz reklam"), QString(), QByteArray()); }));
    EXPECT_TRUE(refused([&] { dy::kayanYaziYaz(s, QString(dy::kKayanYaziSiniri + 1, u'a')); }));
    EXPECT_EQ(result(call("AcilisReklamAdet", {}, dealer)).integer(0), 3) << "nothing refused was stored";

    // An accepted advertisement goes to the end of its list and can be removed again.
    const int no = dy::duyuruEkle(s, 2, QStringLiteral("Yeni reklam"), QStringLiteral("BUJI"), jpeg);
    EXPECT_EQ(result(call("AcilisReklamAdet", {}, dealer)).integer(0), 4);
    EXPECT_EQ(reklam(3, dealer)->FArama, QStringLiteral("BUJI"));
    // Removing returns true once. Removing the same number again returns false.
    EXPECT_TRUE(dy::duyuruSil(s, no));
    EXPECT_FALSE(dy::duyuruSil(s, no));
    EXPECT_EQ(result(call("AcilisReklamAdet", {}, dealer)).integer(0), 3);
}

TEST(DuyuruKomutSatiri, OptionsParseAndBadOnesAreRefused)
{
    // --banner accepts both the separate and the "=" form, and "2=" with no file removes banner 2.
    // --duyuru-ekle takes four fields separated by '|': type, title, search text and file.
    const srv::CommandLine c = srv::parseCommandLine({"--kayan-yazi", "haber.html", "--banner", "3=alt.bmp", "--banner=2=",
                                                      "--duyuru-ekle", "2|Yaz kampanyası|#KAMPANYA#|yaz.jpg", "--duyuru-sil", "7"});
    ASSERT_TRUE(c.tanitim.any());
    EXPECT_EQ(*c.tanitim.kayanYaziDosyasi, QStringLiteral("haber.html"));
    ASSERT_EQ(c.tanitim.bannerlar.size(), 2u);
    EXPECT_EQ(c.tanitim.bannerlar[0].no, 3);
    EXPECT_EQ(c.tanitim.bannerlar[0].dosya, QStringLiteral("alt.bmp"));
    EXPECT_TRUE(c.tanitim.bannerlar[1].dosya.isEmpty()) << "N= removes the banner";
    ASSERT_EQ(c.tanitim.eklenecek.size(), 1u);
    EXPECT_EQ(c.tanitim.eklenecek[0].tur, 2);
    EXPECT_EQ(c.tanitim.eklenecek[0].baslik, QStringLiteral("Yaz kampanyası"));
    EXPECT_EQ(c.tanitim.eklenecek[0].arama, QStringLiteral("#KAMPANYA#"));
    EXPECT_EQ(c.tanitim.silinecek, std::vector<int>{7});
    // An empty command line asks for no announcement work at all.
    EXPECT_FALSE(srv::parseCommandLine({}).tanitim.any());
    // Each of these is refused: banner number 4, a banner without a number, card type 3, only
    // three fields, and a blank title.
    for (std::vector<std::string> bad : {std::vector<std::string>{"--banner", "4=x.gif"}, {"--banner", "x.gif"},
                                         {"--duyuru-ekle", "3|a|b|c"}, {"--duyuru-ekle", "1|a|b"}, {"--duyuru-ekle", "1| |b|c"}})
        EXPECT_THROW(srv::parseCommandLine(bad), srv::CommandLineError) << bad[0] << ' ' << bad[1];
}

} // namespace
