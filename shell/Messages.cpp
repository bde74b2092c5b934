/*
 * Turns message numbers into texts, shows them through ui::showNumbered and keeps the program's
 * log file. A numbered message is shown first and the text that the dialog call hands back is then
 * passed to WriteLog. WriteLog appends one escaped, time-stamped line, and LogTail reads the end
 * of the same file, so both must agree on the path, the CP1250 encoding and the CR LF line ends. A
 * failed write is remembered in g_logFailed, which keeps the user from being warned again for each
 * further line.
 */
#include "shell/Messages.h"
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include "platform/core/Encoding.h"
#include "platform/core/Locale.h"
#include "platform/core/Paths.h"
#include "platform/ui/core/Interaction.h"

namespace shell {

namespace {

// One message: its number and a UTF-16 literal, which lives as long as the program and ends with
// the zero that QString::fromUtf16 looks for. The numbers have gaps, such as 1002, 2001 and 2069
// to 2078, and a number in a gap gets the unknown-error text of NumberedMessageText. A number
// entered twice would keep the later text, because the hash insert replaces the earlier one. Some
// texts break their lines with a lone CR and others with CR LF; the log shows both as escapes.
struct Entry {
    int number;
    const char16_t* text;
};

// clang-format off
const Entry kMessages[] = {
    {1000, u"Greska pri kopiranju fajla."},
    {1001, u"Opcija Local Share je iskljucena. Ukoliko je ne ukljucite, moze doci do gubitka intgriteta Vasih podataka. Da li zelite da ukljucite Local Share opciju?"},
    {1003, u"Program nije u mogucnosti da pronadje baze podataka. Da li zelite da ih Vi nadjete?"},
    {1004, u"Baze, u kojima se nalazi poslovanje firme, nisu uspesno aktivirane. Da li zelite da promenite firmu i(ili) poslovnu godinu?"},
    {1005, u"Pri pamcenju podataka (verovatno zbog nepravlinog unosenja), doslo je do greska. Da li zelite da program ukloni gresku?"},
    {1006, u"Brisanjem trajno gubite podatke koje ste oznacili. Da li zelite da nastavite?"},
    {1007, u"Izabrali ste prepis trenutnih podataka. Ova operacija moze dovesti do gubitka podataka. Radi vase sigurnosti, pre operacije ce se izvrsiti sigurnosno arhiviranje podataka. Da li zelite da nastavite?"},
    {1008, u"Ovo je poslednja opomena. Naredili ste prepis podataka. Nakon izvrsene ove naredbe necete moci da nastavtite koriscenje programa (moracete ponovo da startate program). Da li zelite da nastavite?"},
    {1009, u"Uspesno ste promenili sifru."},
    {1010, u"Nije dozvoljeno brisanje ovog zapisa."},
    {1011, u"Nije preporucljivo da menjate (brisete) stare kurseve, jer se isti koriste. Ukoliko zelite da evidentirate promenu kursa, ubacite novi kurs sa mladjim datumom. Da li zelite da nastavite sa promenom (brisanjem)?"},
    {1012, u"Pre unosa kursa morate uneti valutu."},
    {1013, u"Preporucljivo je da u novo-napravljenom radnom nalogu proverite prodajnu cenu artikla i nabavne cene materijala. Ukoliko postoji potreba, unesite zeljene troskove i usluge kako bi upisana nabavna cena artikla odgovarala stvarnoj nabavnoj vrednosti istog."},
    {1014, u"Preporucljivo je da proverite ispravnost novo-napravljenog veleprodajnog racuna."},
    {1015, u"Konstante za obracun licnih dohodaka, za ovaj mesec, su vec unete. Da li zelite da ih prepisete?"},
    {1016, u"Da li zelite da revalorizujete ostatak duga u skaladu sa promenom kursa?"},
    {1017, u"Osnovica za porez, koja je izracunata iz navedenih iznos, prelazi uneti fakturisani iznos.\rDa li stvarno zalite da zavrsite unos ovog racuna?"},
    {1018, u"Pravljenjem prednaloga za zavrsno knjizenje, blokirate svaki dalji unos i izmenu podataka u ovoj poslovnoj godini, osim promene ovog i drugih prednaloga (naloga) za zavrsno knjizenje.\rDa li zelite da nastavite?"},
    {1019, u"Za knjizenje klasa 4, 5, 6, 7, 8 i 9 moraju se uneti sifra izvora finansiranja i sifra podizvora finansiranja, kako bi pravljenje obrazca br.5 bilo moguce."},
    {1020, u"Za ovaj otpremnicu koja odgovara ovom racunu nije napravljena temeljnica.\rDa li zelite da je napravite u okviru ove temeljnije?"},
    {1021, u"Da li zelite da otvorite pocetno stanje za tekucu godinu (finansijsko knjigovodstvo)?"},
    {1022, u"Da li želite da ponovite izabrani obračun?"},
    {1023, u"Da li zelite da uradite amortizaciju za sva evidentirana osnovna sredstva?\rOva operacija moze da potraje nekoliko minuta."},
    {1024, u"Ova operacija moze da potraje nekoliko minuta.\rDa li zelite da nastavite ovu operaciju?"},
    {1025, u"Da li zelite da prepišete naloge iz prethodne godine (finansijsko knjigovodstvo)?"},
    {1026, u"Da li ste sigurni u nameri da promenite kontni plan u okviru ove godine?"},
    {1030, u"Da li ste sigurni da zelite da stornirate nalog?"},
    {2000, u"Zbog nepoznate greske, program nije u mogucnosti da zapamti unete podatke."},
    {2002, u"Neka od baza, neophodnih za startovanje programa, nije uspesno aktivirana. Program ne moze da nastavi sa radom."},
    {2003, u"Nije dozvoljeno brisanje trenutno aktivne godine."},
    {2004, u"Nije dozvoljeno brisanje trenutno aktivne firme."},
    {2005, u"Program nije u mogucnosti da otvori novu firmu."},
    {2006, u"Program nije u mogucnosti da otvori novu godinu."},
    {2007, u"Put koji ste uneli nije ispravan."},
    {2008, u"Niste autorizovani za manjanje ovog podataka. Ukoliko mislite da je u pitajnu greska u autorizaciji, obratite se administratoru programa."},
    {2009, u"Sifra NIJE promenjena!"},
    {2010, u"Program, bez autorizacije, nije u mogucnosti da izvrsi trazenu operaciju."},
    {2011, u"Nemozete da brisete podatke iz prazne baze podataka."},
    {2012, u"Ukoliko ste oznacili da je konto devizni, morate uneti valutu, kurs i datum kursa."},
    {2013, u"Valuta, koju zelite da obrisete, se koristi u kontnom planu. Brisanje nije izvrseno."},
    {2014, u"Postoje zaposleni koji su oznaceni da rade na ovom radnom mestu. Brisanje nije izvrseno."},
    {2015, u"Neko od neophodnih polja je ostalo nepopunjeno. Korektno popunite sva neophodna polja, pa tek onda zapamtite zapis."},
    {2016, u"Nepostoji odgovarajuci \"visi\" konto, odnosno klasa, koja bi odgovarala kontu koji zelite da unesete. Pamcenje zapisa nije izvrseno."},
    {2017, u"Datume koje ste uneli, neispunjavaju potrebne uslove. Pamcenje zapida nije izvrseno."},
    {2018, u"Konto koji zelite da obrisete ime podkonta. Brisanje nije izvrseno"},
    {2019, u"Konto koji je manji od cetvorocifrenog mora biti sinteticki."},
    {2020, u"Porez, koji zelite da obrisete, se koristi u klasifikaciji proizvoda i materijala ili u popisu usluga. Brisanje nije izvrseno."},
    {2021, u"Poslovnog parntera, koga zelite da obrisete, se koristi u ulaznim fakturama. Brisanje nije izvrseno."},
    {2022, u"Valuta, koju zelite da obrisete, se koristi u ulaznim fakturama. Brisanje nije izvrseno."},
    {2023, u"Jedinica mere, koju zelite da obrisete, se koristi u popisu materijala i proizvoda ili u popisu usluga. Brisanje nije izvrseno."},
    {2024, u"Klasa, koju zelite da obrisete, se koristi u popisu materijala i proizvoda. Brisanje nije izvrseno."},
    {2025, u"Pravno lice, kojeg ste zelite da obrisete, se koristi u popisu materijala i proizvoda. Brisanje nije izvrseno."},
    {2026, u"Ulazna faktura koju izabrali nije ispravna ili su baze podataka pokvarene. Operacija nije izvrsena."},
    {2027, u"Nemate dovoljno robe u magacinu. Operacija nije izvrsena."},
    {2028, u"Artikl (odnosno uslugu), koju zelite da obrisete, se koristi u robno-materijalnom knjigovodstvu. Brisanje nije izvrseno."},
    {2029, u"Artikl (odnosno uslugu), koju zelite da obrisete, se koristi u prizvodnji. Brisanje nije izvrseno."},
    {2030, u"Artikl (odnosno uslugu), koju zelite da obrisete, se koristi u ulaznim fakturama. Brisanje nije izvrseno."},
    {2031, u"Radnu jedinicu, koju zelite da obrisete, se koristi u robno-materijalnom knjigovodstvu. Brisanje nije izvrseno."},
    {2032, u"Ova ulazna faktura je razduzena u robno-materijalnom knjigovodstvu. Brisanje nije izvrseno."},
    {2033, u"Klasa, koju zelite da obrisete, se koristi u popisu usluga. Brisanje nije izvrseno."},
    {2034, u"Radnu jedinicu, koju zelite da obrisete, se koristi u proizvodnji. Brisanje nije izvrseno."},
    {2035, u"U radnom nalogu mozete imati jedan gotov proizvod i proizvoljan broj repro-materijala po jednom radnom nalogu. Operacija nije izvrsena."},
    {2036, u"Nije dozvoljeno menjati, odnosno brisati, stornirani dokument. Operacija nije izvrsena."},
    {2037, u"Nije dozvoljena izmena (brisanje) ulaznih medjumagainskih naloga. Izmenom (brisanjem) izlaznih, ujedno birsete i izlazne medjumagaccinske naloge. Operacije nije izvrsena."},
    {2038, u"Nije dozvoljena izmena (brisanje) proknjizenih racuna. Operacija nije izvrsena."},
    {2039, u"Ovaj radni nalog je zaduzio (razduzio) repro-meterijal (gotov proizvod). Operazija nije izvrsena."},
    {2040, u"Radni nalog povezan sa ovom internom otpremnicom je razduzio gotov proizvod (repro-meterijal). Pre brisanje ove interne otpremnice, morate izbrisati odgovarajucu internu prijemnicu. Operacija nije izvrsena."},
    {2041, u"Pre unosenja troskova za stavku, morate zapamtiti istu. Operacija nije izvrsena."},
    {2042, u"Nije dozvoljena izmena (brisanje) ovog zapisa. Operacija nije izvrsena."},
    {2043, u"Suma, koju ste uneli, nije validna za obe stavke. Operacija nije izvrsena."},
    {2044, u"Na konto koji je \"iskljucivo prihodni\", nemozete knjiziti dugovnu stranu. Operacija nije izvrsena."},
    {2045, u"Na konto koji je \"iskljucivo rashodni\", nemozete knjiziti potraznu stranu. Operacija nije izvrsena."},
    {2046, u"Ovo je automatski napravljen dokument. Operacija nije izvrsena."},
    {2047, u"Postoje nerazduzeni racuni u periodu koji ste izabrali. Operacija nije izvrsena."},
    {2048, u"Porez na period, kome pripada datum na racunu, je ve obracunat. Operacija nije izvrsena."},
    {2049, u"Nije moguec vracanje ovog dokumenta u ne-stornirano stanje. Operacija nije izvrsena."},
    {2050, u"Niste autorizovani za pritup ovoj bazi. Pravo pristupa ovoj bazi ima samo supervisor!"},
    {2051, u"Neki od racuna nije prenes zbog nedostatka robe. Operacija nije kompletno izvrsena."},
    {2052, u"Konto, koji zelite da obrisete, se koristi u glavnoj knjizi finansijskog knjigovodstva. Brisanje nije izvrseno."},
    {2053, u"Dokument, koji zelite da obrisete, se koristi u glavnoj knjizi finansijskog knjigovodstva. Brisanje nije izvrseno."},
    {2054, u"Poslovni partner, koji zelite da obrisete, se koristi u glavnoj knjizi finansijskog knjigovodstva. Brisanje nije izvrseno."},
    {2055, u"Poslovni partner, koji zelite da obrisete, se koristi u izlaznim fakturama. Brisanje nije izvrseno."},
    {2056, u"Komercijalista, kojeg zelite da obrisete, se koristi u izlaznim fakturama. Brisanje nije izvrseno."},
    {2057, u"Artikl (odnosno uslugu), koju zelite da obrisete, se koristi u izlaznim fakturama. Brisanje nije izvrseno."},
    {2058, u"Nijedan konto nije selektovan. Operacija nije izvrsena."},
    {2059, u"Datum na ovoj stavci se ne uklapa u datumski interval dnevnika blagajne. Operacija nije izvrsena."},
    {2060, u"Za ovaj mesec obracun je vec izvrsen."},
    {2061, u"Konstante za obracun lickih dohodaka, za prosli mesec, nisu unete. Operacija nije izvrsena."},
    {2062, u"Za izabrani mesec, nisu unete konstante za obracun licnih dohodaka. Operacije nije izvrsena."},
    {2063, u"Nisu uneti podaci koji su neophodni za pravljenje temeljnice. Operacije nije izvrsena."},
    {2064, u"Na osnovu ovog naloga je napravljena temeljnica, tako da je njegova izmena, odnosno brisanje zabranjeno.\r\nAko zelite da obrisete (izmenite) nalog prvo obrisite temeljnicu.\r\nOperacija nije izvrsena."},
    {2065, u"Niste izabrali vrstu analitike"},
    {2066, u"Na osnovu ovog naloga su generisani virmani, tako da je njegova izmena, odnosno brisanje zabranjeno.\r\nAko zelite da obrisete (izmenite) nalog prvo obrisite virmane.\r\nOperacija nije izvrsena. "},
    {2067, u"Otpisana vrednost ne moze biti manja od trenutne vrednosti osnovnog sredstva\r\nOperacija nije izvrsena. "},
    {2068, u"Polja za vrstu analitike, analitiku ili procenat nisu popunjena.\r\nOperacija nije izvrsena. "},
    {2079, u"Dokument koji zelite da napravite vec postoji.\rOperacija nije izvrsena!"},
    {2080, u"Pre ove operacije, morate zatvoriti sve otvorene prozore.\rOperacija nije izvrsena!"},
    {2081, u"Program trenutno nije u mogucnosti da arhivira podatke.\rProverite setovanja i pokusajte ponovo.\rOperacija nije izvrsena!"},
    {2082, u"Za izabrani mesec (period) vec postoji obracun.\rOperacija nije izvrsena!"},
    {2083, u"Za izabrani obracun nisu zapamcene konstante."},
    {2084, u"Program nije u mogucnosti da otvori pocetno stanje.\rNije nadjena prethodna godina."},
    {2085, u"Program nije u mogucnosti da otvori pocetno stanje.\rMorate zatvoriti i proknjiziti klase 0,1,2,3 u prethodnoj godini."},
    {2086, u"Program nije u mogucnosti da otvori pocetno stanje.\rPocetno stanje je vec otvoreno."},
    {2087, u"Za izabran mesec, obracunata je akontacija, tako da ovaj izvestaj nije relevantan.\rRelevantan je izvestaj: \"Obrazac OZ\" sa izabranim drugim delom plate."},
    {2088, u"Osnovno sredstvo je vec izknjizeno.\rZa ovo sredstvo nije dozvoljena ova promena."},
    {2089, u"Nabavna vrednost osnovnog sredstva ne sme biti manja od ukupne otpisane vrednosti tog sredstva."},
    {2090, u"Sredstvo nije aktivirano, pa se njegova vrednost ne sme amortizovati."},
    {2091, u"Osnovno sredstvo je u upotrebi ili je otudjeno.\rZa ovo sredstvo nije dozvoljena ova promena."},
    {2092, u"Za osnovno sredstvo koje ste izabrali vec je izvresena neka od promena.\rZa ovo sredstvo nije dozvoljena ova promena."},
    {2093, u"Za ovo sredstvo nije dozvoljena ova promena."},
    {2094, u"Za ovo osnovno sredstvo postoji kasnija promena posle ove.\rBrisanje promena osnovnih sredstava mora biti hronoloska (od najmladje prema starijima)."},
    {2098, u"Sredstvo nije aktivirano ili je otudjeno ili je količina smanjenja veća od količine koja postoji."},
};
// clang-format on

const QHash<int, QString>& table()
{
    // Built once, on the first lookup, and constant afterwards, so the returned reference stays
    // valid and later calls only search the hash.
    static const QHash<int, QString> t = [] {
        QHash<int, QString> h;
        // The listed texts must be in the hash before the copies below are made, because those
        // read them back: 2095 takes 2088, 2096 takes 2089 and 2097 takes 2090. The copying stops
        // at 2097 since 2098 has a text of its own, which a further step would replace with that
        // of 2091.
        for (const Entry& e : kMessages)
            h.insert(e.number, QString::fromUtf16(e.text));
        // 2095 to 2097 repeat 2088 to 2090.
        for (int n = 2095; n <= 2097; ++n)
            h.insert(n, h.value(n - 7));
        return h;
    }();
    return t;
}

// Set by the first log write that fails and cleared only by ResetLogWriteFailed. A later write
// that succeeds leaves it set.
bool g_logFailed = false;

// A logged text on one line: control characters (CR and LF included) and the
// Unicode line separators are written as visible escapes, so no text can start
// a line of its own.
QString logEscaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // The test is made on Unicode values, before the conversion. In CP1250 the bytes from 0x80
        // to 0x9F include letters such as Š, but here that letter is still U+0160 and is kept.
        const char16_t u = c.unicode();
        // CR, LF and tab are tested before the general range, which includes them and would write
        // them as \x0D, \x0A and \x09.
        if (u == '\r')
            out += QStringLiteral("\\r");
        else if (u == '\n')
            out += QStringLiteral("\\n");
        else if (u == '\t')
            out += QStringLiteral("\\t");
        else if (u < 0x20 || (u >= 0x7f && u <= 0x9f))
            out += QStringLiteral("\\x") + QString::number(uint(u), 16).rightJustified(2, QLatin1Char('0')).toUpper();
        else if (u == 0x2028 || u == 0x2029)
            out += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

} // namespace

QString NumberedMessageText(int number)
{
    const auto& t = table();
    // A search with an iterator tells a missing number from a stored text, so only a number
    // without an entry gets the fallback below.
    auto it = t.constFind(number);
    if (it != t.constEnd())
        return *it;
    return QStringLiteral("Nepoznata greska!!! Ukoliko se ova poruka redovno pojavljuje, pozovite podrsku.");
}

int ShowNumberedMessage(int number, const QString& caption, int kind)
{
    // Filled by the dialog call through the pointer, so the log receives the wording that call
    // supplies rather than one put together here.
    QString logText;
    const int answer = ui::showNumbered(number, caption, NumberedMessageText(number), kind, &logText);
    // Logged after the user has answered, so the time on the line is that of the answer, not of
    // the moment the message appeared. The answer is returned whether or not the log could be
    // written.
    WriteLog(logText);
    return answer;
}

int ShowNumberedMessage(int number, const QString& caption, int kind, const QString& detail)
{
    // Without a detail the shorter overload does the work, so the message does not end in an empty
    // line.
    if (detail.isEmpty())
        return ShowNumberedMessage(number, caption, kind);
    QString logText;
    // The detail starts on a new line of the message. Should that line break come back in logText,
    // WriteLog escapes it, so the entry still takes one line of the log.
    const int answer =
        ui::showNumbered(number, caption, NumberedMessageText(number) + QLatin1Char('\n') + detail, kind, &logText);
    WriteLog(logText);
    return answer;
}

QString LogFilePath()
{
    return core::joinPath(core::programFolder(), QStringLiteral("log.txt"));
}

// Returns at most the last maxBytes of the log as text, beginning at a whole line where it can. A
// file that fits the limit is returned entire and without a note. A missing log, one that cannot
// be opened and a failed seek all give a null string, so the caller cannot tell these cases apart
// by the result.
QString LogTail(qint64 maxBytes)
{
    const QFileInfo info(LogFilePath());
    QFile f(info.filePath());
    if (!info.isFile() || !f.open(QIODevice::ReadOnly))
        return QString();
    // The log only grows: of a large one the last lines are what is looked for.
    const qint64 size = f.size();
    // For a log of 10 bytes and a limit of 7, from is 3; for a log of 5 bytes it is held at 0, and
    // the whole file is read.
    const qint64 from = qMax<qint64>(0, size - maxBytes);
    // Starts one byte before the tail, which exists because from is above 0. If that byte is a
    // line feed, the tail begins a line and only this extra byte is dropped below.
    if (from > 0 && !f.seek(from - 1))
        return QString();
    // The extra byte is added to the amount as well, so the tail keeps its full length. The read
    // is bounded even if another workstation appends after the size was taken.
    QByteArray bytes = f.read(maxBytes + (from > 0 ? 1 : 0));
    QString shown;
    if (from > 0) {
        // the line cut by the limit is left out whole (the byte before the
        // tail tells whether the tail begins a line); when it is the last line,
        // its end is shown rather than nothing of the newest entry
        const qsizetype lineEnd = bytes.indexOf('\n');
        // Take a log of "ab", "cde" and "fg", each ended by a line feed, 10 bytes in all. A limit
        // of 7 reads from the line feed after "ab" and keeps "cde" and "fg" whole. A limit of 5
        // starts inside "cde" and keeps only "fg". With a limit of 2 the only line feed is the
        // last byte, so the other branch is taken and gives "...g".
        if (lineEnd >= 0 && lineEnd + 1 < bytes.size()) {
            bytes.remove(0, lineEnd + 1);
        } else {
            // Drops the extra byte in front of the tail, which lies outside the limit.
            bytes.remove(0, 1);
            // If only the line end is left, there is nothing to show, and the three dots would
            // stand alone.
            if (bytes.trimmed().isEmpty())
                bytes.clear();
            else
                bytes.prepend("...");
        }
        // Rounds up to whole megabytes, so a small count does not read as 0: 1 byte and 1048576
        // bytes both give 1, and 1048577 bytes give 2.
        const auto mb = [](qint64 n) { return QString::number((n + (1 << 20) - 1) >> 20); };
        shown = QStringLiteral("(Stariji redovi log fajla nisu prikazani: prikazano je poslednjih %1 MB od %2 MB.)\n")
                    .arg(mb(maxBytes), mb(size));
    }
    // Decoded only after the cut. CP1250 uses one byte per character, so cutting at any byte
    // cannot split one.
    return shown + core::fromCp1250(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Appends one line in the form "(date-time) | text". Failure is not returned to the caller: the
// first one brings up a warning, and after that LogWriteFailed tells of it.
void WriteLog(const QString& text)
{
    const QDateTime now = QDateTime::currentDateTime();
    // Only the text is escaped. The closing CR LF is added afterwards, so it stays a real line
    // end, the one LogTail looks for.
    const QString line = QLatin1Char('(') + core::formatDate(now.date()) + QLatin1Char('-')
                         + core::formatTime(now.time()) + QStringLiteral(") | ") + logEscaped(text)
                         + QStringLiteral("\r\n");
    // The file is opened by its full path, so the current folder stays as it is;
    // it is closed at once so that other workstations can append too.
    QFile f(LogFilePath());
    // Converted before writing so that the result of the write can be compared with the number of
    // bytes, which need not equal the number of characters in UTF-8 or UTF-16 storage.
    const QByteArray bytes = core::toCp1250(line);
    bool ok = f.open(QIODevice::WriteOnly | QIODevice::Append);
    // A short write counts as a failure. The flush is part of the test because QFile buffers: a
    // full disk may show only when the buffer is passed on to the system.
    if (ok)
        ok = f.write(bytes) == bytes.size() && f.flush();
    // Closed before the warning below, so the file is not held open while the user leaves the box
    // standing.
    f.close();
    if (ok)
        return;
    if (!g_logFailed) {
        // Set before the warning is shown, so another failed write while the box is open does not
        // bring up a second one.
        g_logFailed = true;
        // Shown directly and not through ShowNumberedMessage, which would write to the log that
        // has just failed.
        ui::interaction().warning(QStringLiteral("Program nije u mogucnosti da upise podatke u log fajl:\r")
                                      + LogFilePath(),
                                  QStringLiteral("Upozorenje"));
    }
}

bool LogWriteFailed() { return g_logFailed; }
// After this the next failed write warns the user again.
void ResetLogWriteFailed() { g_logFailed = false; }

} // namespace shell
