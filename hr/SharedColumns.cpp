#include "hr/HrSubsystem.h"

#include "platform/db/Schema.h"

namespace hr {

void DeclareSharedColumns()
{
    using db::DatabaseKind;
    using db::TableDef;
    // The work places' hours by weekday, coefficient and the rest, right
    // after the columns every list has.
    TableDef places = TableDef::named(QStringLiteral("Sifrarnici"));
    for (const char* n : {"Pon", "Uto", "Sre", "Cet", "Pet", "Sub", "Ned", "Koeficijent r.m."})
        places.number(QString::fromLatin1(n));
    places.alpha(QStringLiteral("Sifra struc spreme"), 20)
        .number(QStringLiteral("Beneficirani staz"))
        .memo(QStringLiteral("Opis radnog mesta"))
        .number(QStringLiteral("Dod teren"))
        .alpha(QStringLiteral("Sifra_Zanimanja_str"), 20)
        .number(QStringLiteral("PrekoNorme_flt"))
        .number(QStringLiteral("UkKoefStari"));
    db::addColumns(DatabaseKind::Firma, places, {QStringLiteral("Auto")});
    // The union memberships, after the analytic marks.
    db::addColumns(DatabaseKind::Firma,
                   TableDef::named(QStringLiteral("Sifrarnici"))
                       .alpha(QStringLiteral("Sifra_zaposlenog"), 20)
                       .alpha(QStringLiteral("Sifra_sindikata"), 20),
                   {QStringLiteral("Analp3")});
    // The benefits from the twelve-month average and the payroll's advance.
    db::addColumns(DatabaseKind::Root,
                   TableDef::named(QStringLiteral("Opcije"))
                       .logical(QStringLiteral("Naknade_prosek")).initially(false)
                       .logical(QStringLiteral("Zarade_Akont")).initially(false),
                   {QStringLiteral("ProsNabavna")});
    // The corrective factor from gross to net.
    db::addColumns(DatabaseKind::Root,
                   TableDef::named(QStringLiteral("Opcije")).logical(QStringLiteral("blnKorBrutoNeto")).initially(false),
                   {QStringLiteral("StrTrenAktGodSuf")});
}

} // namespace hr
