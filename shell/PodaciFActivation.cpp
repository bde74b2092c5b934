#include "shell/PodaciF.h"

#include <QDir>
#include <QFileInfo>
#include "platform/core/Paths.h"
#include "shell/Tables.h"

// The datasets of the active firm and year in the order they are opened. Each
// subsystem registers its datasets under these names; a name with no dataset in
// this build is passed over.
const QStringList& TPodaciF::FirmYearDatasetOrder()
{
    static const QStringList order = [] {
        const char* const names[] = {
        "tabPPP_VrstePrimaoca", "Konta", "TemG", "TemS", "VrAnal", "TdmDorvDataModule.VrUlFakt",
        "GlKnjDok", "IzvKarGlKnji", "Konst", "VirmaniGl", "Virmani", "RadMesta", "ZapoSin",
        "ZaposleniStal", "StazSQL", "EvidPris", "Staz", "ObracStal", "tblObracStalPoStarom",
        "TdmDorvDataModule.tabOstalaPrimanjaStalnoZaposlenih",
        "TdmDorvDataModule.tabObracunNaknadaGlavna", "TdmDorvDataModule.tabObracunNaknadaStavke",
        "TdmDorvDataModule.tabObracunNaknadaOdb", "ObraunStalOdb", "ZaposleniPP",
        "TdmDorvDataModule.UlazRacGla", "TdmDorvDataModule.UlazRacPor",
        "TdmDorvDataModule.UlazRacAvs", "TdmDorvDataModule.AvsUlazRacGla",
        "TdmDorvDataModule.AvsUlazRacPor", "TdmDorvDataModule.KnjiUlazRac",
        "TdmDorvDataModule.IzvUlazRacPor", "TdmDorvDataModule.IzvUlazRacAvs", "TdmVrenk.DNalog",
        "Proj", "KlasGlava", "Klase", "KlasGlava1", "MatRob", "Usluge", "RadJed",
        "TdmDorvDataModule.KnjiRac", "RacD", "RacS", "RacAvans", "RacPorSQL", "ProfPorSQL", "ProfD",
        "ProfS", "CenS", "TdmDorvDataModule.EvidPlacRac", "TdmDorvDataModule.EvidPlacRacSta",
        "TdmDorvDataModule.KnjiPlacUR", "TdmDorvDataModule.MpRac", "TdmDorvDataModule.MpPor",
        "CenD1", "CenD", "CenMatRobusl", "RecG", "RecS", "RadNalM", "RadNalD", "RadNalMat",
        "RadNalUsl", "RadNalTros", "KolD", "KOLS", "NivStavke", "MRStanje", "MatRobInfo", "PSM",
        "PSD", "PSS", "KUM", "KUD", "KUS", "IvM", "IvD", "IVS", "OTM", "OTD", "OTS", "IMM", "IMD",
        "IMS", "PKM", "PKD", "PKS", "PDM", "PDD", "PDS", "STM", "STD", "STD1", "STS", "TRM", "TRD",
        "TRS", "MNM", "MND", "MNS", "MND1", "MNS1", "IOM", "IOD", "IOS", "IPM", "IPD", "IPS",
        "UtrM", "DM", "DD", "DS", "NIM", "NID", "NID1", "NIS", "PRURM", "PorGlava", "PorStavke",
        "FinDokum", "FinStavke", "BlagGlava", "BlagStavke", "MR", "TOSF.Plista", "VrPromenaBlag",
        "KonstTroskovi", "NakanadeGlSmestaj", "NaknadeSsmestaj", "NakanadeGlIshrana",
        "Naknadesishrana", "NakanadaGlPosao", "Naknadesposao", "NakanadeGlAutomobil",
        "Naknadesautomobil", "Svicekovi", "Neplacenicek", "Cekuplata", "TOSF.ISTG", "TOSF.ISTS",
        "FinSQL", "UpKon1", "Status", "ZaposleniAutori", "ugovoriGlTable", "UgovoriStavkeTable",
        "UgStavkeSum", "VrsteKnji", "knj", "KonstAutori", "Analitike", "OtvoreneStavke",
        "KarGlKnjiSum", "VirmaniRazno", "TOSF.OsnovnaSredstva", "TOSF.SI", "TOSF.OSStanjeSifrarnik",
        "TOSF.SIStanjeSifrarnik", "TOSF.TipOS", "TOSF.IzvorOS", "TOSF.VrstePrOS", "TOSF.VrstePrSI",
        "TOSF.SIGla", "TOSF.SIStavke", "TOSF.OSGla", "TOSF.OSStavke", "TOSF.tabUvezeno",
        "TOSF.tabUvezenoNeRaz", "TOSF.tabUvezenoVisak", "TOSF.tabUvezenoManjak",
        "TOSF.tabUvezenoMesto", "TOSF.AmorGrupe", "TOSF.PopisnaMesta", "TOSF.RevStope",
        "TOSF.RevGl", "TOSF.RevStavke", "TOSF.SifreREV3", "ObrazacPrazan", "ObrazacPrazan2",
        "OpcijeGod", "PozBr", "TOSF.Inventar", "TOSF.AmorRevGl", "TOSF.AmorRevStavke",
        "VrsteMagacina", "MatRobG", "HR_StatusiZap", "HR_Zanimanja", "TdmDorvDataModule.tabM4Dod"
        };
        QStringList l;
        for (const char* n : names)
            l.append(QString::fromLatin1(n));
        return l;
    }();
    return order;
}

namespace {

void setYearFilter(db::Dataset* ds, const QString& column, const QVariant& year)
{
    if (!ds || !ds->active())
        return;
    ds->setFilter(QStringLiteral("([") + column + QStringLiteral("]=") + QString::number(year.toLongLong()) +
                  QLatin1Char(')'));
    ds->setFiltered(true);
}

} // namespace

bool TPodaciF::ValidYearSuffix(const QString& suffix)
{
    return suffix.isEmpty() || suffix.compare(QLatin1String("NK"), Qt::CaseInsensitive) == 0;
}

namespace {

// The folder when it lies inside the data root, else empty.
QString insideRoot(const QString& root, const QString& folder)
{
    const QString r = QDir::cleanPath(QDir(root).absolutePath());
    const QString f = QDir::cleanPath(QDir(folder).absolutePath());
    return f.startsWith(r + QLatin1Char('/')) ? f : QString();
}

} // namespace

QString TPodaciF::FirmFolder(int firmNumber) const
{
    const QString root = DataRoot();
    if (root.isEmpty() || firmNumber <= 0)
        return {};
    return insideRoot(root, core::resolvePath(core::joinPath(root, core::firmFolderName(firmNumber))));
}

QString TPodaciF::YearFolder(int firmNumber, int year, const QString& suffix) const
{
    const QString f = FirmFolder(firmNumber);
    if (f.isEmpty() || year <= 0 || year > 9999 || !ValidYearSuffix(suffix))
        return {};
    return insideRoot(DataRoot(), core::resolvePath(core::joinPath(f, core::yearFolderName(year, suffix))));
}

bool TPodaciF::ActivateFirmYear(int firmNumber, int year, const QString& suffix)
{
    bool result = true;
    Firma->disconnect();
    Godina->disconnect();
    // Stored numbers and suffixes become folders: only valid ones inside the data root.
    const QString f = FirmFolder(firmNumber);
    const QString y = YearFolder(firmNumber, year, suffix);
    if (f.isEmpty() || !QFileInfo(f).isDir())
        result = false;
    if (y.isEmpty() || !QFileInfo(y).isDir())
        result = false;
    m_activationError.clear();
    if (result) {
        for (const auto& [d, folder] : {std::pair{Firma, f}, std::pair{Godina, y}}) {
            if (!ConnectTo(d, folder) && m_activationError.isEmpty())
                m_activationError = ConnectProblem(d);
        }
    }
    result = Firma->isConnected() && Godina->isConnected();
    if (!result) {
        Firma->disconnect();
        Godina->disconnect();
        return false;
    }

    const QVariant activeYear = Option(QStringLiteral("Tren akt god"));
    for (const QString& name : FirmYearDatasetOrder()) {
        db::Dataset* ds = ListedDataSet(name);
        if (ds)
            result = OpenDataSet(*ds) && result;
        if (name == QLatin1String("TemS")) {
            // Year lock: the year holds the draft of the closing of classes 5, 6, 8 and 9.
            if (TemG->active())
                shell::YearClosed = Godina->scalar(QStringLiteral("SELECT COUNT(*) FROM temglava T WHERE T.\"Vrsta\" = :kind"),
                                                   {{QStringLiteral("kind"), shell::kYearClosingKind}})
                                        .toLongLong() >= 1;
            if (TemG->active() && onYearClosed)
                onYearClosed(shell::YearClosed);
            if (auto* od = qobject_cast<db::Query*>(DataSet(QStringLiteral("OD")))) {
                od->setSqlLine(1, QStringLiteral("where s.\"godina\" = :ODGodina"));
                od->setParam(QStringLiteral("ODGodina"), year);
            }
        } else if (name == QLatin1String("ObracStal") || name == QLatin1String("tblObracStalPoStarom")) {
            setYearFilter(ds, QStringLiteral("godina"), activeYear);
        } else if (name == QLatin1String("TdmDorvDataModule.tabOstalaPrimanjaStalnoZaposlenih") ||
                   name == QLatin1String("TdmDorvDataModule.tabObracunNaknadaGlavna")) {
            setYearFilter(ds, QStringLiteral("IntGodina"), activeYear);
        } else if (name == QLatin1String("knj") && ds && ds->active()) {
            const QVariant kind = AktFirma->active()
                                      ? AktFirma->lookup(QStringLiteral("Broj"), firmNumber, QStringLiteral("Vrsta firme"))
                                      : QVariant();
            ds->setFilter(kind.toString() == QLatin1String("Budzetska organizacija") ? QStringLiteral("[Vrsta]='budzet'")
                                                                                      : QStringLiteral("[Vrsta]='privreda'"));
            ds->setFiltered(true);
        }
    }
    result = OpenAppended(Opening::FirmYear) && result;
    for (const std::function<void()>& hook : std::as_const(afterFirmYearActivated))
        hook();
    return result;
}
