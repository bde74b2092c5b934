/*
 * Answers Qt's requests for user-visible text with Serbian wording held in a compiled-in list, so
 * no translation file has to be loaded. The list is turned into a hash on the first lookup, keyed
 * by context and source text together, and later lookups read that same hash. Once the translator
 * is installed on the application, Qt calls translate() whenever a widget or dialog asks for a
 * text; a null answer tells Qt to go on looking and in the end to show the source text. Installing
 * needs a living application object and takes effect once for each such object.
 */
#include "platform/ui/core/Translation.h"
#include <cstring>
#include <QCoreApplication>
#include <QHash>
#include <QPointer>

namespace ui {

namespace {

// One entry of the list. The pointers refer to string literals, which live as long as the program,
// so nothing here is owned or freed.
struct Text {
    // The context Qt passes with the request, by convention the name of the class that asks. It
    // belongs to the key because the same source can need different wording: "Open" is "Otvori"
    // under QPlatformTheme but "Otvaranje" under QFileDialog.
    const char* context;
    // Must equal Qt's own source text byte for byte, since the lookup is an exact match. Case, the
    // & of the keyboard shortcut, line breaks and trailing spaces all count: "Page setup" and
    // "Page Setup" are separate entries, and "Show " keeps its final space. An entry that differs
    // in one character is simply never found, and the source text stays on the screen without any
    // error.
    const char* source;
    // The wording shown, as UTF-16 so that letters such as č and š need no decoding at run time. A
    // %1 in the source must appear here too, because Qt fills it in after the translation; without
    // it the file name would be missing from the message. The & may stand before another letter
    // than in the source, as in "P&roperties" and "&Svojstva", and that letter then becomes the
    // shortcut.
    const char16_t* text;
};

// clang-format off
const Text kTexts[] = {
    // Standard buttons (message boxes, button boxes), both theme variants.
    {"QPlatformTheme", "OK", u"U redu"},
    {"QPlatformTheme", "&Yes", u"&Da"},
    {"QPlatformTheme", "&No", u"&Ne"},
    {"QPlatformTheme", "Yes to &All", u"Da za &sve"},
    {"QPlatformTheme", "N&o to All", u"N&e za sve"},
    {"QPlatformTheme", "Cancel", u"Odustani"},
    {"QPlatformTheme", "Close", u"Zatvori"},
    {"QPlatformTheme", "Save", u"Sačuvaj"},
    {"QPlatformTheme", "Save All", u"Sačuvaj sve"},
    {"QPlatformTheme", "Open", u"Otvori"},
    {"QPlatformTheme", "Apply", u"Primeni"},
    {"QPlatformTheme", "Reset", u"Poništi"},
    {"QPlatformTheme", "Restore Defaults", u"Vrati podrazumevano"},
    {"QPlatformTheme", "Help", u"Pomoć"},
    {"QPlatformTheme", "Discard", u"Odbaci"},
    {"QPlatformTheme", "Don't Save", u"Ne čuvaj"},
    {"QPlatformTheme", "Abort", u"Prekini"},
    {"QPlatformTheme", "Retry", u"Pokušaj ponovo"},
    {"QPlatformTheme", "Ignore", u"Zanemari"},
    {"QGnomeTheme", "&OK", u"U redu"},
    {"QGnomeTheme", "&Save", u"&Sačuvaj"},
    {"QGnomeTheme", "&Cancel", u"Odustani"},
    {"QGnomeTheme", "&Close", u"&Zatvori"},
    {"QGnomeTheme", "Close without Saving", u"Zatvori bez čuvanja"},
    {"QMessageBox", "Show Details...", u"Prikaži detalje..."},
    {"QMessageBox", "Hide Details...", u"Sakrij detalje..."},
    {"QMessageBox", "OK", u"U redu"},
    // The file and folder choosers.
    {"QFileDialog", "Look in:", u"Traži u:"},
    {"QFileDialog", "File &name:", u"&Naziv fajla:"},
    {"QFileDialog", "Files of type:", u"Vrsta fajlova:"},
    {"QFileDialog", "Directory:", u"Folder:"},
    {"QFileDialog", "&Open", u"&Otvori"},
    {"QFileDialog", "&Save", u"&Sačuvaj"},
    {"QFileDialog", "&Choose", u"&Izaberi"},
    {"QFileDialog", "Open", u"Otvaranje"},
    {"QFileDialog", "Save As", u"Čuvanje"},
    {"QFileDialog", "Find Directory", u"Izbor foldera"},
    {"QFileDialog", "Back", u"Nazad"},
    {"QFileDialog", "Forward", u"Napred"},
    {"QFileDialog", "Parent Directory", u"Nadređeni folder"},
    {"QFileDialog", "Create New Folder", u"Novi folder"},
    {"QFileDialog", "List View", u"Spisak"},
    {"QFileDialog", "Detail View", u"Detalji"},
    {"QFileDialog", "Go back", u"Nazad"},
    {"QFileDialog", "Go forward", u"Napred"},
    {"QFileDialog", "Go to the parent directory", u"Nadređeni folder"},
    {"QFileDialog", "Create a New Folder", u"Novi folder"},
    {"QFileDialog", "Change to list view mode", u"Prikaz spiska"},
    {"QFileDialog", "Change to detail view mode", u"Prikaz detalja"},
    {"QFileDialog", "Sidebar", u"Bočna traka"},
    {"QFileDialog", "List of places and bookmarks", u"Mesta i obeleživači"},
    {"QFileDialog", "Files", u"Fajlovi"},
    {"QFileDialog", "Recent Places", u"Nedavna mesta"},
    {"QFileDialog", "New Folder", u"Novi folder"},
    {"QFileDialog", "&New Folder", u"&Novi folder"},
    {"QFileDialog", "&Rename", u"&Preimenuj"},
    {"QFileDialog", "&Delete", u"&Obriši"},
    {"QFileDialog", "Show &hidden files", u"Prikaži &skrivene fajlove"},
    {"QFileDialog", "Delete", u"Brisanje"},
    {"QFileDialog", "Directories", u"Folderi"},
    {"QFileDialog", "All Files (*)", u"Svi fajlovi (*)"},
    {"QFileDialog", "Are you sure you want to delete '%1'?", u"Da li ste sigurni da želite da obrišete '%1'?"},
    {"QFileDialog", "'%1' is write protected.\nDo you want to delete it anyway?",
     u"'%1' je zaštićen od upisa.\nDa li ipak želite da ga obrišete?"},
    {"QFileDialog", "Could not delete directory.", u"Folder nije obrisan."},
    {"QFileDialog", "%1 already exists.\nDo you want to replace it?", u"%1 već postoji.\nDa li želite da ga zamenite?"},
    {"QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.",
     u"%1\nFajl nije nađen.\nProverite da li je naziv fajla ispravan."},
    {"QFileDialog", "%1\nDirectory not found.\nPlease verify the correct directory name was given.",
     u"%1\nFolder nije nađen.\nProverite da li je naziv foldera ispravan."},
    {"QFileDialog", "Drive", u"Disk"},
    {"QFileDialog", "File", u"Fajl"},
    {"QFileDialog", "File Folder", u"Folder"},
    {"QFileDialog", "Folder", u"Folder"},
    {"QFileDialog", "Unknown", u"Nepoznato"},
    {"QFileDialog", "Show ", u"Prikaži "},
    // The grids of the choosers.
    {"QFileSystemModel", "Name", u"Naziv"},
    {"QFileSystemModel", "Size", u"Veličina"},
    {"QFileSystemModel", "Type", u"Vrsta"},
    {"QFileSystemModel", "Kind", u"Vrsta"},
    {"QFileSystemModel", "Date Modified", u"Izmenjen"},
    {"QFileSystemModel", "Computer", u"Računar"},
    {"QFileSystemModel", "My Computer", u"Računar"},
    {"QFileSystemModel", "Invalid filename", u"Neispravan naziv fajla"},
    {"QFileSystemModel", "<b>The name \"%1\" cannot be used.</b><p>Try using another name, with fewer characters or no punctuation marks.",
     u"<b>Naziv \"%1\" ne može da se koristi.</b><p>Pokušajte sa drugim nazivom, kraćim ili bez znakova interpunkcije."},
    {"QFileIconProvider", "Drive", u"Disk"},
    {"QFileIconProvider", "File", u"Fajl"},
    {"QFileIconProvider", "File Folder", u"Folder"},
    {"QFileIconProvider", "Folder", u"Folder"},
    {"QFileIconProvider", "Unknown", u"Nepoznato"},
    {"QFileIconProvider", "%1 File", u"%1 fajl"},
    // The print preview and the print dialog.
    {"QPrintPreviewDialog", "Print Preview", u"Pregled pre štampe"},
    {"QPrintPreviewDialog", "Next page", u"Sledeća strana"},
    {"QPrintPreviewDialog", "Previous page", u"Prethodna strana"},
    {"QPrintPreviewDialog", "First page", u"Prva strana"},
    {"QPrintPreviewDialog", "Last page", u"Poslednja strana"},
    {"QPrintPreviewDialog", "Fit width", u"Po širini"},
    {"QPrintPreviewDialog", "Fit page", u"Cela strana"},
    {"QPrintPreviewDialog", "Zoom in", u"Uvećaj"},
    {"QPrintPreviewDialog", "Zoom out", u"Umanji"},
    {"QPrintPreviewDialog", "Portrait", u"Uspravno"},
    {"QPrintPreviewDialog", "Landscape", u"Položeno"},
    {"QPrintPreviewDialog", "Show single page", u"Jedna strana"},
    {"QPrintPreviewDialog", "Show facing pages", u"Dve strane"},
    {"QPrintPreviewDialog", "Show overview of all pages", u"Sve strane"},
    {"QPrintPreviewDialog", "Print", u"Štampa"},
    {"QPrintPreviewDialog", "Page setup", u"Podešavanje strane"},
    {"QPrintPreviewDialog", "Page Setup", u"Podešavanje strane"},
    {"QPrintPreviewDialog", "Export to PDF", u"Izvoz u PDF"},
    {"QPrintPreviewDialog", "Close", u"Zatvori"},
    {"QPrintDialog", "Print", u"Štampa"},
    {"QPrintDialog", "&Print", u"Š&tampaj"},
    {"QPrintDialog", "&Options >>", u"&Opcije >>"},
    {"QPrintDialog", "&Options <<", u"&Opcije <<"},
    {"QPrintDialog", "Print to File (PDF)", u"Štampa u fajl (PDF)"},
    {"QPrintDialog", "Local file", u"Fajl na ovom računaru"},
    {"QPrintDialog", "Write PDF file", u"Upis PDF fajla"},
    {"QPrintDialog", "Print To File ...", u"Štampa u fajl ..."},
    {"QPrintWidget", "Printer", u"Štampač"},
    {"QPrintWidget", "&Name:", u"&Naziv:"},
    {"QPrintWidget", "P&roperties", u"&Svojstva"},
    {"QPrintWidget", "Location:", u"Lokacija:"},
    {"QPrintWidget", "Preview", u"Pregled"},
    {"QPrintWidget", "Type:", u"Vrsta:"},
    {"QPrintWidget", "Output &file:", u"Izlazni &fajl:"},
    {"QPrintSettingsOutput", "Copies", u"Primerci"},
    {"QPrintSettingsOutput", "Print range", u"Opseg štampe"},
    {"QPrintSettingsOutput", "Print all", u"Sve"},
    {"QPrintSettingsOutput", "Pages from", u"Strane od"},
    {"QPrintSettingsOutput", "to", u"do"},
    {"QPrintSettingsOutput", "Current Page", u"Tekuća strana"},
    {"QPrintSettingsOutput", "Selection", u"Izabrano"},
    {"QPrintSettingsOutput", "Copies:", u"Broj primeraka:"},
    {"QPrintSettingsOutput", "Collate", u"Složi po primercima"},
    {"QPrintSettingsOutput", "Reverse", u"Obrnutim redom"},
    {"QPrintSettingsOutput", "Options", u"Opcije"},
    {"QPrintSettingsOutput", "Color Mode", u"Boja"},
    {"QPrintSettingsOutput", "Color", u"U boji"},
    {"QPrintSettingsOutput", "Grayscale", u"Nijanse sive"},
    {"QPrintSettingsOutput", "Duplex Printing", u"Obostrana štampa"},
    {"QPrintSettingsOutput", "None", u"Ne"},
    {"QPrintSettingsOutput", "Long side", u"Po dužoj ivici"},
    {"QPrintSettingsOutput", "Short side", u"Po kraćoj ivici"},
    {"QPageSetupWidget", "Paper", u"Papir"},
    {"QPageSetupWidget", "Page size:", u"Veličina strane:"},
    {"QPageSetupWidget", "Width:", u"Širina:"},
    {"QPageSetupWidget", "Height:", u"Visina:"},
    {"QPageSetupWidget", "Paper source:", u"Izvor papira:"},
    {"QPageSetupWidget", "Orientation", u"Položaj"},
    {"QPageSetupWidget", "Portrait", u"Uspravno"},
    {"QPageSetupWidget", "Landscape", u"Položeno"},
    {"QPageSetupWidget", "Reverse landscape", u"Obrnuto položeno"},
    {"QPageSetupWidget", "Reverse portrait", u"Obrnuto uspravno"},
    {"QPageSetupWidget", "Margins", u"Margine"},
    {"QPageSetupWidget", "Units:", u"Jedinice:"},
    {"QPageSetupWidget", "Page Layout", u"Raspored strana"},
    {"QPageSetupWidget", "Page order:", u"Redosled strana:"},
    {"QPageSetupWidget", "Pages per sheet:", u"Strana po listu:"},
    // The edit menus of text fields.
    {"QLineEdit", "&Undo", u"&Opozovi"},
    {"QLineEdit", "&Redo", u"&Ponovi"},
    {"QLineEdit", "Cu&t", u"&Iseci"},
    {"QLineEdit", "&Copy", u"&Kopiraj"},
    {"QLineEdit", "&Paste", u"&Nalepi"},
    {"QLineEdit", "Delete", u"Obriši"},
    {"QLineEdit", "Select All", u"Izaberi sve"},
    {"QWidgetTextControl", "&Undo", u"&Opozovi"},
    {"QWidgetTextControl", "&Redo", u"&Ponovi"},
    {"QWidgetTextControl", "Cu&t", u"&Iseci"},
    {"QWidgetTextControl", "&Copy", u"&Kopiraj"},
    {"QWidgetTextControl", "Copy &Link Location", u"Kopiraj &adresu veze"},
    {"QWidgetTextControl", "&Paste", u"&Nalepi"},
    {"QWidgetTextControl", "Delete", u"Obriši"},
    {"QWidgetTextControl", "Select All", u"Izaberi sve"},
    {"QAbstractSpinBox", "&Select All", u"&Izaberi sve"},
    {"QAbstractSpinBox", "&Step up", u"&Povećaj"},
    {"QAbstractSpinBox", "Step &down", u"&Smanji"},
};
// clang-format on

const QHash<QByteArray, QString>& table()
{
    // Built by the lambda on the first call and kept until the program exits. C++ runs this
    // initialisation once even when several threads arrive together, and since the hash is const
    // afterwards, readers need no lock. A new text therefore goes into kTexts; nothing can be
    // added to the hash later.
    static const QHash<QByteArray, QString> t = [] {
        QHash<QByteArray, QString> h;
        // The unit separator between the two parts keeps keys apart that would otherwise run
        // together: "AB" with "C" and "A" with "BC" would both give "ABC". Starting from a
        // QByteArray makes each + a concatenation, whereas '\x1f' + x.source by itself would be
        // pointer arithmetic. Should a context and source pair be listed twice, insert() replaces
        // the value, so the later entry wins.
        for (const Text& x : kTexts)
            h.insert(QByteArray(x.context) + '\x1f' + x.source, QString::fromUtf16(x.text));
        return h;
    }();
    return t;
}

} // namespace

// Looks the pair up in table(). The disambiguation and the plural count are left unnamed because
// they play no part in the key: requests that differ only in those get the same wording. An entry
// that needed separate singular and plural forms could not be expressed without extending the key.
QString SerbianTexts::translate(const char* context, const char* sourceText, const char*, int) const
{
    // Both parts are needed to form a key, so a request lacking either one gets a null string, the
    // same answer as for an unknown text.
    if (!context || !sourceText)
        return {};
    // Has to be put together exactly as in table(), separator included; a change made in one place
    // only would make every lookup miss.
    const QByteArray key = QByteArray(context) + '\x1f' + sourceText;
    // For a missing key value() gives a default-constructed QString, which is null and not merely
    // empty. Qt takes null as "not translated here" and asks the translators installed earlier,
    // then falls back to the source text. Returning the source text from here would cut those
    // other translators off.
    return table().value(key);
}

// Call it after the application object exists and before the first windows are built, so that
// their texts are Serbian from the start.
void installSerbianTexts()
{
    // A QPointer turns null by itself when its object is deleted. The translator is a child of the
    // application and goes with it, so a program that creates a second application object can
    // install the texts again instead of being stopped by a stale pointer.
    static QPointer<SerbianTexts> installed;
    // Without an application there is neither a parent nor a place to install to. Nothing is
    // recorded in that case, so a later call, made once the application exists, still does the
    // work.
    if (installed || !QCoreApplication::instance())
        return;
    installed = new SerbianTexts(QCoreApplication::instance());
    // Qt searches the most recently installed translator first, so these texts take precedence
    // over those of translators installed before. Qt does not take ownership here; the parent
    // given above is what deletes the object.
    QCoreApplication::installTranslator(installed);
}

} // namespace ui
