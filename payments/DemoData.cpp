#include "payments/DemoData.h"

#include "shell/DemoFill.h"

namespace payments {

void FillDemoData(shell::DemoFill& d)
{
    using shell::DemoFill;
    const auto col = [](const char* c, const QVariant& v) { return std::pair{QString::fromLatin1(c), v}; };
    const auto text = [](const char* s) { return QVariant(QString::fromUtf8(s)); };
    // A cash desk is a ledger document kind with its cash account.
    DemoFill::codeListRow(d.firma(), QStringLiteral("Dokument glavna knjige"),
                          {col("Sifra", text("B01")), col("Naziv", text("Glavna blagajna")),
                           col("Konto", text("121311")), col("Vrsta dokumenta", text("Standardni")),
                           col("Pocetno_stanje", false)});
    // The accounts of a change kind: the odd ones are debited, the even ones
    // credited; the cash account takes the other side.
    DemoFill::codeListRow(d.firma(), QStringLiteral("Vrste promena u blagajni"),
                          {col("Sifra", text("001")), col("Naziv", text("Uplata za usluge")),
                           col("Racun2", text("742111"))});
    DemoFill::codeListRow(d.firma(), QStringLiteral("Vrste promena u blagajni"),
                          {col("Sifra", text("002")), col("Naziv", text("Isplata za kancelarijski materijal")),
                           col("Racun1", text("426111"))});
}

} // namespace payments
