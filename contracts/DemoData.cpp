/*
 * Seeds the shared and the firm's folders through DemoFill: first the code list row and the
 * constants, then the persons under contract, added with insertMissing. Column names pass through
 * fromLatin1 and texts through fromUtf8, because the names here are plain ASCII while the values
 * hold Serbian letters.
 */
#include "contracts/DemoData.h"

#include "shell/DemoFill.h"

namespace contracts {

void FillDemoData(shell::DemoFill& d)
{
    using shell::DemoFill;
    const auto col = [](const char* c, const QVariant& v) { return std::pair{QString::fromLatin1(c), v}; };
    const auto text = [](const char* s) { return QVariant(QString::fromUtf8(s)); };
    DemoFill::codeListRow(d.stalni(), QStringLiteral("Podekonomska klasifikacija"),
                          {col("Sifra", text("01")), col("Sifra Gla", 1), col("Naziv", text("Redovna delatnost"))});
    // The rates are percents, as calculateLine expects them. With BlnMV false it makes no
    // reduction of the net, so the persons' BlnMereVladeIzuzetak changes nothing on a demo line.
    DemoFill::codeListRow(d.firma(), QStringLiteral("Konstante"),
                          {col("Konstante", text("autor")), col("AutoriPD", 20.0), col("AutoriPIO", 24.0),
                           col("Porodiljsko", 10.3), col("Korektivni faktor", 10.3), col("AutoriPFZ", 10.3),
                           col("StrOPAutor", text("01")), col("StrOPDelo", text("02")),
                           col("StrOPAngazovanje", text("03")), col("StrOVPAutor", text("101")),
                           col("StrOVPDelo", text("102")), col("StrOVPAngazovanje", text("103")), col("BlnMV", false)});
    struct Person {
        const char* sifra;
        const char* ime;
        const char* imeOca;
        const char* prezime;
        const char* jmbg;
    };
    // Sifra Gla is derived from the code as a number: "001" gives 1, "002" gives 2.
    for (const Person& p : {Person{"001", "Nikola", "Dragan", "Nikolić", "1204990710048"},
                            Person{"002", "Ana", "Jovan", "Ilić", "2507895710053"}})
        DemoFill::insertMissing(d.firma(), QStringLiteral("Zaposleni"),
                                {col("Status", text("autor")), col("Sifra", text(p.sifra)),
                                 col("Sifra Gla", QString::fromLatin1(p.sifra).toInt()), col("Ime", text(p.ime)),
                                 col("Ime oca", text(p.imeOca)), col("Prezime", text(p.prezime)),
                                 col("JMBG", text(p.jmbg)), col("Rezident", true), col("BlnMereVladeIzuzetak", false)},
                                2);
}

} // namespace contracts
