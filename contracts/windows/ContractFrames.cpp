// The editors of the contract entry window: the contract calculation (header,
// totals, the line with its pickers, every line with what it came to) and the
// other contracts for the PPP form; and the list frame of headers and lines.
#include "contracts/windows/UnosAutoriF.h"

#include <array>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include "contracts/LineCalc.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Widgets.h"

namespace contracts {

namespace {

// Literals here are UTF-8 and hold letters such as š and ž, so they must be decoded as UTF-8 and
// not as Latin-1.
QString u(const char* s) { return QString::fromUtf8(s); }

// Makes a named, still unbound edit owned by its parent; the Bind methods attach the field later.
// With `upper` the typed text is put in capitals, which the frames ask for on many of their code
// fields.
ui::DBEdit* edit(const char* name, QWidget* parent, bool upper = false)
{
    auto* e = new ui::DBEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (upper)
        e->setCharCase(ui::CharCase::Upper);
    return e;
}

// Caption and hint are decoded as UTF-8, the object name as Latin-1, so names must stay plain
// ASCII. Without a hint no tooltip is set.
ui::PushButton* button(const char* caption, const char* name, QWidget* parent, const char* hint = nullptr)
{
    auto* b = new ui::PushButton(u(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    if (hint)
        b->setToolTip(u(hint));
    return b;
}

// The "..." button beside a code field.
ui::SpeedButton* picker(const char* name, QWidget* parent)
{
    auto* b = new ui::SpeedButton(QStringLiteral("..."), parent);
    b->setObjectName(QString::fromLatin1(name));
    // A click leaves the focus in the field being edited, and Tab passes from one field to the
    // next without stopping here.
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(u("Izbor iz šifarnika"));
    return b;
}

// An empty label for the name belonging to a code; the ShowNames methods fill those that come from
// a bound row.
QLabel* nameLabel(const char* name, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    // Keeps room for the name while the label is still empty, so the row does not collapse around
    // it.
    l->setMinimumWidth(150);
    return l;
}

// Turns an edit into a display field and returns the same pointer, so a call can wrap edit()
// directly. It also aligns right, which suits the amounts it is mostly used for.
ui::DBEdit* readOnly(ui::DBEdit* e)
{
    e->setReadOnly(true);
    // Neither Tab nor a click stops in a field that takes no typing.
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    ui::setReadOnlyBackground(e, true);
    return e;
}

// A navigator for moving between rows only: adding, deleting, saving and giving up have buttons of
// their own in addLineButtons.
ui::DBNavigator* navigator(const char* name, QWidget* parent)
{
    auto* n = new ui::DBNavigator(parent);
    n->setObjectName(QString::fromLatin1(name));
    n->setVisibleButtons({ui::DBNavigator::First, ui::DBNavigator::Prior, ui::DBNavigator::Next,
                          ui::DBNavigator::Last});
    // The hints stand in the order of the buttons set above; changing one list means changing the
    // other.
    n->setHints({u("Prvi"), u("Prethodni"), u("Sledeci"), u("Poslednji")});
    return n;
}

// Every line of a calculation with what it came to.
QList<ui::GridColumn> lineColumns()
{
    // Each entry is the field name, the heading where one is given, and the width. Field and
    // heading can differ in sense: "PorezUsluge" is headed "Zdravstvo" and "DblOdbitak" is headed
    // "Umanjenje".
    return {{QStringLiteral("Broj Dokumenta"), QStringLiteral("Br.Dok"), 36},
            {QStringLiteral("Zaposleni"), QStringLiteral("Ime i prezime"), 150},
            {QStringLiteral("Iznos"), {}, 76},
            {QStringLiteral("Bruto"), {}, 76},
            {QStringLiteral("Iznos norm troskova"), QStringLiteral("Norm. tr."), 70},
            {QStringLiteral("Troskovi"), u("Troškovi"), 60},
            {QStringLiteral("Oporezivi prihod"), QStringLiteral("Oporezivo"), 76},
            {QStringLiteral("Porez dohodak"), QStringLiteral("Porez"), 66},
            {QStringLiteral("Doprinos PIO"), QStringLiteral("PIO"), 66},
            {QStringLiteral("PorezUsluge"), QStringLiteral("Zdravstvo"), 66},
            {QStringLiteral("Neto"), {}, 76},
            {QStringLiteral("DblOdbitak"), QStringLiteral("Umanjenje"), 60},
            {QStringLiteral("Vrsta isplate"), QStringLiteral("Vr.isplate"), 110},
            {QStringLiteral("Broj ugovora"), QStringLiteral("Br. ugovora"), 70},
            {QStringLiteral("Sifra zaposlenog"), u("Šifra"), 50},
            {QStringLiteral("Konto"), {}, 60}};
}

// The columns for the other contracts. The heading "Troskovi" here stands over the field "Iznos
// norm troskova", whereas in lineColumns the field "Troskovi" is a separate column; do not merge
// the two lists by heading.
QList<ui::GridColumn> pppLineColumns()
{
    return {{QStringLiteral("Broj Dokumenta"), QStringLiteral("Br.Dok"), 40},
            {QStringLiteral("Sifra zaposlenog"), u("Šifra"), 50},
            {QStringLiteral("Zaposleni"), QStringLiteral("Ime i prezime"), 170},
            {QStringLiteral("Broj ugovora"), QStringLiteral("Br. ugovora"), 70},
            {QStringLiteral("StrSVP"), QStringLiteral("SVP"), 60},
            {QStringLiteral("Bruto"), {}, 80},
            {QStringLiteral("Iznos norm troskova"), QStringLiteral("Troskovi"), 80},
            {QStringLiteral("Oporezivi prihod"), QStringLiteral("Osnovica"), 80},
            {QStringLiteral("Porez dohodak"), QStringLiteral("Porez"), 70},
            {QStringLiteral("Doprinos PIO"), QStringLiteral("PIO"), 70},
            {QStringLiteral("PorezUsluge"), QStringLiteral("Zdravstvo"), 70},
            {QStringLiteral("Neto"), {}, 80}};
}

// Reads a field of the current row as text for the name labels. No source, no dataset, a closed
// dataset, no row or an unknown field all give an empty string, so ShowNames needs no checks of
// its own.
QString text(db::DataSource* src, const char* field)
{
    db::Dataset* ds = src ? src->dataset() : nullptr;
    // An empty dataset that is being edited still passes: the first row, while it is being
    // entered, has values worth showing although no row is stored yet.
    if (!ds || !ds->active() || (ds->isEmpty() && !ds->isEditing()))
        return {};
    // A name the dataset does not have gives a blank label instead of a failure, so a misspelled
    // field name shows up only as a missing text.
    db::Field* f = ds->findField(u(field));
    return f ? QString(f->asString()) : QString();
}

// The line navigator and the five line buttons in the row `row` of the line
// group (hints of Novi, Obriši, Prihvati, Odustani), then the list of lines
// under the group, as every editor of the window has them.
template <class Frame>
void addLineButtons(Frame& f, QGridLayout* lg, int row, QVBoxLayout* root, std::array<const char*, 4> hints)
{
    // A template, because it reaches the frames' members by name: a frame using it must have
    // GroupBoxSt, DBNavigatorSt, the five BitBtn members and gridStavke. GroupBoxSt must exist and
    // own the grid `lg` before the call.
    auto* bp = new QHBoxLayout;
    f.DBNavigatorSt = navigator("DBNavigatorSt", f.GroupBoxSt);
    f.BitBtnNovi = button("Novi", "BitBtnNovi", f.GroupBoxSt, hints[0]);
    f.BitBtnObrisi = button("Obriši", "BitBtnObrisi", f.GroupBoxSt, hints[1]);
    f.BitBtnPrihvati = button("Prihvati", "BitBtnPrihvati", f.GroupBoxSt, hints[2]);
    f.BitBtnOdustani = button("Odustani", "BitBtnOdustani", f.GroupBoxSt, hints[3]);
    // The same mark is put on the header's Odustani in the frames that have a header. Povratak
    // does not get it.
    ui::setGivesUpEditing(f.BitBtnOdustani);
    // The hint of Povratak is the same for every editor, so it is not among the four passed in.
    f.BitBtnPovratak = button("Povratak", "BitBtnPovratak", f.GroupBoxSt, "Povratak u rezim listanja");
    bp->addWidget(f.DBNavigatorSt);
    for (QWidget* w : {f.BitBtnNovi, f.BitBtnObrisi, f.BitBtnPrihvati, f.BitBtnOdustani, f.BitBtnPovratak})
        bp->addWidget(w);
    // The stretch at the end keeps the navigator and the buttons together at the left.
    bp->addStretch(1);
    // Spans columns 0 to 3. The caller passes the first free row of the group, otherwise the
    // buttons would lie over its fields.
    lg->addLayout(bp, row, 0, 1, 4);
    // The line group enters the frame's layout here, so the callers do not add it themselves, and
    // whatever belongs above it must have been added before this call.
    root->addWidget(f.GroupBoxSt);

    f.gridStavke = new ui::DBGrid(&f);
    f.gridStavke->setObjectName(QStringLiteral("gridStavke"));
    // The grid takes the focus by mouse only, so Tab stays among the fields and buttons and does
    // not get caught in the list.
    f.gridStavke->setFocusPolicy(Qt::ClickFocus);
    // The only item these frames add with a stretch factor, so the list takes the height that the
    // groups above it leave over.
    root->addWidget(f.gridStavke, 1);
}

} // namespace

// ---------------------------------------------------------------- TFrame24

TFrame24::TFrame24(QWidget* parent) : ui::Frame(parent)
{
    // Two grids, one above the other, with no Bind of its own: sources and columns are set through
    // gridMaster and gridChild from outside the constructor.
    setObjectName(QStringLiteral("Frame241"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    gridMaster = new ui::DBGrid(this);
    gridMaster->setObjectName(QStringLiteral("gridMaster"));
    gridChild = new ui::DBGrid(this);
    gridChild->setObjectName(QStringLiteral("gridChild"));
    // The height is shared 3 to 2: of 500 pixels about 300 go to the upper grid and 200 to the
    // lower one.
    l->addWidget(gridMaster, 3);
    l->addWidget(gridChild, 2);
}

// ---------------------------------------------------------------- TFrame22

TFrame22::TFrame22(QWidget* parent) : ui::Frame(parent)
{
    // The constructor only builds and arranges the widgets: header group, totals, line group,
    // list. No field is attached until Bind, so field names are looked for there, apart from the
    // totals, which carry theirs with them.
    setObjectName(QStringLiteral("Frame221"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    root->setSpacing(4);

    // ---- header
    GroupBoxGl = new QGroupBox(u("Obračun"), this);
    GroupBoxGl->setObjectName(QStringLiteral("GroupBoxGl"));
    auto* hg = new QGridLayout(GroupBoxGl);
    hg->setVerticalSpacing(2);
    DBEditBroj = edit("DBEditBroj", GroupBoxGl);
    DBEditDatumObracuna = edit("DBEditDatumObracuna", GroupBoxGl);
    DBComboVrstaObracuna = new ui::DBComboBox(GroupBoxGl);
    DBComboVrstaObracuna->setObjectName(QStringLiteral("DBComboVrstaObracuna"));
    // The first choice comes from a constant shared with other code, the second is spelled here;
    // the wording of the first is therefore changed at the constant.
    DBComboVrstaObracuna->setItems({u(kMethodNormalized), QStringLiteral("stvarni")});
    DBEditProcenat = edit("DBEditProcenat", GroupBoxGl);
    DBEditDatumIsplate = edit("DBEditDatumIsplate", GroupBoxGl);
    DBEditOVP = edit("DBEditOVP", GroupBoxGl);
    // The codes of the source and of the sub-source are typed in capitals.
    DBEditIzvor = edit("DBEditIzvor", GroupBoxGl, true);
    DBEditPodizvor = edit("DBEditPodizvor", GroupBoxGl, true);
    SpeedButtonIzvor = picker("SpeedButtonIzvor", GroupBoxGl);
    SpeedButtonPodizvor = picker("SpeedButtonPodizvor", GroupBoxGl);
    // Kept as a named member, unlike the anonymous captions below, so that it can be reached after
    // construction together with its edit.
    LabelProcenat = new QLabel(u("Procenat normiranih troskova:"), GroupBoxGl);
    LabelProcenat->setObjectName(QStringLiteral("LabelProcenat"));
    LabelIzvor = nameLabel("LabelIzvor", GroupBoxGl);
    LabelPodizvor = nameLabel("LabelPodizvor", GroupBoxGl);
    // Captions stand in the even columns and fields in the odd ones, three pairs to a row; column
    // 6 is kept for the two buttons.
    hg->addWidget(new QLabel(u("Broj obracuna:"), GroupBoxGl), 0, 0);
    hg->addWidget(DBEditBroj, 0, 1);
    hg->addWidget(new QLabel(u("Datum obračuna:"), GroupBoxGl), 0, 2);
    hg->addWidget(DBEditDatumObracuna, 0, 3);
    hg->addWidget(new QLabel(u("Datum plaćanja:"), GroupBoxGl), 0, 4);
    hg->addWidget(DBEditDatumIsplate, 0, 5);
    hg->addWidget(new QLabel(u("Vrsta obracuna:"), GroupBoxGl), 1, 0);
    hg->addWidget(DBComboVrstaObracuna, 1, 1);
    hg->addWidget(LabelProcenat, 1, 2);
    hg->addWidget(DBEditProcenat, 1, 3);
    hg->addWidget(new QLabel(u("OVP:"), GroupBoxGl), 1, 4);
    hg->addWidget(DBEditOVP, 1, 5);
    hg->addWidget(new QLabel(u("Sifra izvora finansiranja"), GroupBoxGl), 2, 0);
    // Edit, picker and name share one cell through a nested row, in which the name takes the spare
    // width. The cell spans columns 1 and 2, so the caption of the sub-source moves to column 3
    // and its own cell spans 4 and 5.
    auto* izvor = new QHBoxLayout;
    izvor->addWidget(DBEditIzvor);
    izvor->addWidget(SpeedButtonIzvor);
    izvor->addWidget(LabelIzvor, 1);
    hg->addLayout(izvor, 2, 1, 1, 2);
    hg->addWidget(new QLabel(u("Podizvor finansiranja"), GroupBoxGl), 2, 3);
    auto* podizvor = new QHBoxLayout;
    podizvor->addWidget(DBEditPodizvor);
    podizvor->addWidget(SpeedButtonPodizvor);
    podizvor->addWidget(LabelPodizvor, 1);
    hg->addLayout(podizvor, 2, 4, 1, 2);
    BitBtnPrihvatiGl = button("Prihvati", "BitBtnPrihvatiGl", GroupBoxGl, "Pamcenje zaglavlja obracuna");
    BitBtnOdustaniGl = button("Odustani", "BitBtnOdustaniGl", GroupBoxGl, "Odustajanje od izmena zaglavlja");
    // Marked in the same way as the Odustani of the line group.
    ui::setGivesUpEditing(BitBtnOdustaniGl);
    hg->addWidget(BitBtnPrihvatiGl, 0, 6);
    hg->addWidget(BitBtnOdustaniGl, 1, 6);
    root->addWidget(GroupBoxGl);
    // The header's fields row by row as they stand on the form. Pickers and buttons are left out,
    // and a field added to the grid joins the order only when it is entered here too.
    headerOrder = {DBEditBroj, DBEditDatumObracuna, DBEditDatumIsplate, DBComboVrstaObracuna, DBEditProcenat,
                   DBEditOVP, DBEditIzvor, DBEditPodizvor};

    // ---- totals of the calculation
    GroupBoxUkupno = new QGroupBox(u("Ukupno za obračun:"), this);
    GroupBoxUkupno->setObjectName(QStringLiteral("GroupBoxUkupno"));
    auto* tg = new QGridLayout(GroupBoxUkupno);
    tg->setVerticalSpacing(1);
    // Field of the header and caption of its total, left to right. A new total needs just a new
    // pair: the loop makes the edit and Bind attaches it.
    const char* const totalNames[][2] = {{"Bruto", "Bruto"},
                                         {"Iznos norm troskova", "Norm. troskovi"},
                                         {"Troskovi", "Troškovi"},
                                         {"Oporezivi prihod", "Oporezivo"},
                                         {"Porez dohodak", "Porez"},
                                         {"Doprinos PIO", "PIO"},
                                         {"PorezUsluge", "Zdravstvo"},
                                         {"Neto", "Neto"}};
    int col = 0;
    for (const auto& [field, label] : totalNames) {
        // Created with an empty name because the real one is composed from the field on the next
        // line.
        auto* e = readOnly(edit("", GroupBoxUkupno));
        // Blanks are dropped for the object name: "Porez dohodak" gives
        // "DBEditUkupnoPorezdohodak".
        e->setObjectName(QStringLiteral("DBEditUkupno") + QString::fromLatin1(field).remove(QLatin1Char(' ')));
        // The field name with its blanks is kept as a property, since the object name has lost
        // them; Bind reads it from here.
        e->setProperty("field", QString::fromLatin1(field));
        tg->addWidget(new QLabel(u(label), GroupBoxUkupno), 0, col);
        // The column moves on only after the edit is placed, so the caption in row 0 and the edit
        // in row 1 stay in the same column.
        tg->addWidget(e, 1, col++);
        totals.append(e);
    }
    root->addWidget(GroupBoxUkupno);

    // ---- line
    GroupBoxSt = new QGroupBox(u("Stavka obračuna"), this);
    GroupBoxSt->setObjectName(QStringLiteral("GroupBoxSt"));
    auto* lg = new QGridLayout(GroupBoxSt);
    lg->setVerticalSpacing(2);
    // The fields of one line. Analytics and classification codes are typed in capitals, while the
    // codes of the person and the account are taken as typed.
    DBEditBrDok = edit("DBEditBrDok", GroupBoxSt);
    DBEditSifra = edit("DBEditSifra", GroupBoxSt);
    DBEditKonto = edit("DBEditKonto", GroupBoxSt);
    DBEditVrAnal = edit("DBEditVrAnal", GroupBoxSt, true);
    DBEditAnalitika = edit("DBEditAnalitika", GroupBoxSt, true);
    DBComboVrstaIsplate = new ui::DBComboBox(GroupBoxSt);
    DBComboVrstaIsplate->setObjectName(QStringLiteral("DBComboVrstaIsplate"));
    // The three payment modes come from shared constants, so these choices and the other users of
    // the constants have the same wording.
    DBComboVrstaIsplate->setItems({u(kModeGross), u(kModeNetWithoutPio), u(kModeNetWithPio)});
    DBEditIznos = edit("DBEditIznos", GroupBoxSt);
    DBEditBrUgovora = edit("DBEditBrUgovora", GroupBoxSt);
    DBCheckPIO = new ui::DBCheckBox(u("Uplacivanje PIO fondu"), GroupBoxSt);
    DBCheckPIO->setObjectName(QStringLiteral("DBCheckPIO"));
    DBCheckUsluge = new ui::DBCheckBox(u("Doprinos za zdravstvo"), GroupBoxSt);
    DBCheckUsluge->setObjectName(QStringLiteral("DBCheckUsluge"));
    DBEditPodekonom = edit("DBEditPodekonom", GroupBoxSt, true);
    DBEditTroskovi = edit("DBEditTroskovi", GroupBoxSt);
    SpeedButtonSifra = picker("SpeedButtonSifra", GroupBoxSt);
    SpeedButtonKonto = picker("SpeedButtonKonto", GroupBoxSt);
    SpeedButtonVrAnal = picker("SpeedButtonVrAnal", GroupBoxSt);
    SpeedButtonAnalitika = picker("SpeedButtonAnalitika", GroupBoxSt);
    SpeedButtonPodekonom = picker("SpeedButtonPodekonom", GroupBoxSt);
    LabelZaposleni = nameLabel("LabelZaposleni", GroupBoxSt);
    LabelKonto = nameLabel("LabelKonto", GroupBoxSt);
    LabelVrAnal = nameLabel("LabelVrAnal", GroupBoxSt);
    LabelAnalitika = nameLabel("LabelAnalitika", GroupBoxSt);
    LabelPodekonom = nameLabel("LabelPodekonom", GroupBoxSt);
    // A member like LabelProcenat, so that caption and edit of the costs can be handled together.
    LabelTroskovi = new QLabel(u("Troškovi:"), GroupBoxSt);
    LabelTroskovi->setObjectName(QStringLiteral("LabelTroskovi"));
    // The next free row of the line group; codeRow moves it on as well, since it captures it by
    // reference.
    int row = 0;
    // Lays out one code: caption in column 0, then edit, picker and name in a nested row over
    // columns 1 to 3. A null picker or name is left out. It ends on the next free row, so its
    // calls can be mixed with rows placed by hand.
    const auto codeRow = [&](const char* label, ui::DBEdit* e, ui::SpeedButton* b, QLabel* name) {
        lg->addWidget(new QLabel(u(label), GroupBoxSt), row, 0);
        auto* h = new QHBoxLayout;
        h->addWidget(e);
        if (b)
            h->addWidget(b);
        if (name)
            h->addWidget(name, 1);
        lg->addLayout(h, row, 1, 1, 3);
        ++row;
    };
    lg->addWidget(new QLabel(u("Broj dokumenta:"), GroupBoxSt), row, 0);
    lg->addWidget(DBEditBrDok, row, 1);
    ++row;
    codeRow("Ime i prezime:", DBEditSifra, SpeedButtonSifra, LabelZaposleni);
    codeRow("Konto:", DBEditKonto, SpeedButtonKonto, LabelKonto);
    codeRow("Vrsta analitike:", DBEditVrAnal, SpeedButtonVrAnal, LabelVrAnal);
    codeRow("Analitika:", DBEditAnalitika, SpeedButtonAnalitika, LabelAnalitika);
    lg->addWidget(new QLabel(u("Vrsta isplate:"), GroupBoxSt), row, 0);
    lg->addWidget(DBComboVrstaIsplate, row, 1, 1, 2);
    ++row;
    lg->addWidget(new QLabel(u("Iznos:"), GroupBoxSt), row, 0);
    lg->addWidget(DBEditIznos, row, 1);
    // Costs share the row of the amount: the caption is set to the right in column 2, close to its
    // edit in column 3.
    lg->addWidget(LabelTroskovi, row, 2, Qt::AlignRight);
    lg->addWidget(DBEditTroskovi, row, 3);
    ++row;
    lg->addWidget(new QLabel(u("Broj ugovora:"), GroupBoxSt), row, 0);
    lg->addWidget(DBEditBrUgovora, row, 1);
    lg->addWidget(DBCheckPIO, row, 2);
    lg->addWidget(DBCheckUsluge, row, 3);
    ++row;
    codeRow("Sifra podekonomske klasifikacije", DBEditPodekonom, SpeedButtonPodekonom, LabelPodekonom);
    // Spare width goes to the last column, so the captions and the short fields on the left keep
    // their size.
    lg->setColumnStretch(3, 1);
    // Numbers are aligned right. The percentage belongs to the header group and is merely treated
    // here with the others.
    for (ui::DBEdit* e : {DBEditIznos, DBEditTroskovi, DBEditProcenat})
        e->setAlignment(Qt::AlignRight);
    // The line's fields from top to bottom, starting at the person; the document number is on the
    // form but not in this order.
    lineOrder = {DBEditSifra, DBEditKonto, DBEditVrAnal, DBEditAnalitika, DBComboVrstaIsplate, DBEditIznos,
                 DBEditTroskovi, DBEditBrUgovora, DBCheckPIO, DBCheckUsluge, DBEditPodekonom};

    // Comes after all rows are laid, since `row` must by now be the first free one, and after the
    // header and the totals have entered `root`.
    addLineButtons(*this, lg, row, root,
                   {"Nova stavka obracuna", "Brisanje tekuce stavke", "Pamcenje i obracun stavke",
                    "Odustajanje od izmena stavke"});
}

// Attaches the built widgets to their data: header fields and totals to `header`, the line's
// fields, navigator and list to `lines`. It must run before ShowNames can show anything, because
// it stores the source that ShowNames reads.
void TFrame22::Bind(db::DataSource* header, db::DataSource* lines)
{
    m_lines = lines;
    // The names must match the fields of the dataset to the letter, blanks and abbreviations
    // included: "Broj obracuna" is two words, "DatumObracuna" is one.
    const std::pair<ui::DBEdit*, const char*> heads[] = {
        {DBEditBroj, "Broj obracuna"},       {DBEditDatumObracuna, "DatumObracuna"},
        {DBEditProcenat, "Proc norm troskova"}, {DBEditDatumIsplate, "Datum isplate"},
        {DBEditOVP, "StrPPP_OVP"},           {DBEditIzvor, "SifraIzvoraFinan"},
        {DBEditPodizvor, "SifraPodizvoraFinan"}};
    for (const auto& [e, f] : heads)
        e->bind(header, u(f));
    DBComboVrstaObracuna->bind(header, QStringLiteral("Vrsta obracuna"));
    // The totals are fields of the header row, not sums made here; each edit brings its field name
    // from the constructor.
    for (ui::DBEdit* e : totals)
        e->bind(header, e->property("field").toString());
    // "Troskovi" is the line's own cost field; the total of the same name above is bound to the
    // header.
    const std::pair<ui::DBEdit*, const char*> fields[] = {
        {DBEditBrDok, "Broj Dokumenta"},     {DBEditSifra, "Sifra zaposlenog"},
        {DBEditKonto, "Konto"},              {DBEditVrAnal, "SifraVrstaAnalitike"},
        {DBEditAnalitika, "SifraAnalitika"}, {DBEditIznos, "Iznos"},
        {DBEditBrUgovora, "Broj ugovora"},   {DBEditPodekonom, "SifraPodekonomKlas"},
        {DBEditTroskovi, "Troskovi"}};
    for (const auto& [e, f] : fields)
        e->bind(lines, u(f));
    DBComboVrstaIsplate->bind(lines, QStringLiteral("Vrsta isplate"));
    DBCheckPIO->bind(lines, QStringLiteral("PIO fond"));
    DBCheckUsluge->bind(lines, QStringLiteral("Usluge"));
    // Edits, navigator and list hang on the same source, so all of them show the same current row.
    DBNavigatorSt->setDataSource(lines);
    gridStavke->setDataSource(lines);
    gridStavke->setColumns(lineColumns());
}

// The labels are plain ones and do not follow the row by themselves, so this has to be called
// again whenever the current line or one of its codes changes.
void TFrame22::ShowNames()
{
    // A person's text that is nothing but "()" after trimming holds no name and is shown as blank;
    // any other text is shown as it stands, untrimmed.
    LabelZaposleni->setText(text(m_lines, "Zaposleni").trimmed() == QStringLiteral("()") ? QString()
                                                                                          : text(m_lines, "Zaposleni"));
    // These names are fields of the line's own dataset, so no table is queried here. An unknown or
    // empty one clears the label, and no name of an earlier row stays behind.
    LabelKonto->setText(text(m_lines, "naziv konta"));
    LabelVrAnal->setText(text(m_lines, "NazivVrstaAnalitike"));
    LabelAnalitika->setText(text(m_lines, "NazivAnalitike"));
    // The plain field "naziv" is the name of the classification, not that of the account, which is
    // "naziv konta".
    LabelPodekonom->setText(text(m_lines, "naziv"));
}

// ---------------------------------------------------------------- TFrame30

TFrame30::TFrame30(QWidget* parent) : ui::Frame(parent)
{
    // The editor of the other contracts: a short header, one recipient with amounts typed in
    // directly, and the list. Many members are named as in TFrame22, but some are bound to
    // different fields.
    setObjectName(QStringLiteral("Frame301"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    root->setSpacing(4);

    GroupBoxGl = new QGroupBox(u("Isplata"), this);
    GroupBoxGl->setObjectName(QStringLiteral("GroupBoxGl"));
    auto* hg = new QGridLayout(GroupBoxGl);
    DBEditBroj = edit("DBEditBroj", GroupBoxGl);
    DBEditDatumIsplate = edit("DBEditDatumIsplate", GroupBoxGl);
    DBEditOpis = edit("DBEditOpis", GroupBoxGl);
    hg->addWidget(new QLabel(u("Broj obracuna:"), GroupBoxGl), 0, 0);
    hg->addWidget(DBEditBroj, 0, 1);
    hg->addWidget(new QLabel(u("Datum isplate:"), GroupBoxGl), 0, 2);
    hg->addWidget(DBEditDatumIsplate, 0, 3);
    hg->addWidget(new QLabel(u("Osnov isplate:"), GroupBoxGl), 1, 0);
    hg->addWidget(DBEditOpis, 1, 1, 1, 3);
    BitBtnPrihvatiGl = button("Prihvati", "BitBtnPrihvatiGl", GroupBoxGl, "Pamcenje zaglavlja");
    BitBtnOdustaniGl = button("Odustani", "BitBtnOdustaniGl", GroupBoxGl, "Odustajanje od izmena zaglavlja");
    ui::setGivesUpEditing(BitBtnOdustaniGl);
    hg->addWidget(BitBtnPrihvatiGl, 0, 4);
    hg->addWidget(BitBtnOdustaniGl, 1, 4);
    root->addWidget(GroupBoxGl);
    // The three header fields in the order they stand on the form.
    headerOrder = {DBEditBroj, DBEditDatumIsplate, DBEditOpis};

    GroupBoxSt = new QGroupBox(u("Primalac"), this);
    GroupBoxSt->setObjectName(QStringLiteral("GroupBoxSt"));
    auto* lg = new QGridLayout(GroupBoxSt);
    lg->setVerticalSpacing(2);
    DBEditBrDok = edit("DBEditBrDok", GroupBoxSt);
    DBEditSifra = edit("DBEditSifra", GroupBoxSt);
    SpeedButtonSifra = picker("SpeedButtonSifra", GroupBoxSt);
    LabelZaposleni = nameLabel("LabelZaposleni", GroupBoxSt);
    DBEditBrUgovora = edit("DBEditBrUgovora", GroupBoxSt);
    DBEditSVP = edit("DBEditSVP", GroupBoxSt);
    DBEditBruto = edit("DBEditBruto", GroupBoxSt);
    // Costs and net are shown and not typed, in contrast to gross, base, tax and contributions
    // around them.
    DBEditTroskovi = readOnly(edit("DBEditTroskovi", GroupBoxSt));
    DBEditOsnovica = edit("DBEditOsnovica", GroupBoxSt);
    DBEditPorez = edit("DBEditPorez", GroupBoxSt);
    DBEditPIO = edit("DBEditPIO", GroupBoxSt);
    DBEditZdravstvo = edit("DBEditZdravstvo", GroupBoxSt);
    DBEditNeto = readOnly(edit("DBEditNeto", GroupBoxSt));
    int row = 0;
    lg->addWidget(new QLabel(u("Broj dokumenta:"), GroupBoxSt), row, 0);
    // The row is moved on after the edit is placed, so caption and edit share it.
    lg->addWidget(DBEditBrDok, row++, 1);
    lg->addWidget(new QLabel(u("Ime i prezime:"), GroupBoxSt), row, 0);
    auto* person = new QHBoxLayout;
    person->addWidget(DBEditSifra);
    person->addWidget(SpeedButtonSifra);
    person->addWidget(LabelZaposleni, 1);
    lg->addLayout(person, row++, 1, 1, 3);
    // Two pairs of caption and edit for each grid row. The last row has just the net; its right
    // half is filled with nulls.
    const std::pair<const char*, ui::DBEdit*> pairs[][2] = {
        {{"Broj ugovora:", DBEditBrUgovora}, {"Sifra vrste placanja:", DBEditSVP}},
        {{"Bruto:", DBEditBruto}, {"Priznati troskovi:", DBEditTroskovi}},
        {{"Iznos oporezive osnovice:", DBEditOsnovica}, {"Iznos poreza na dohodak:", DBEditPorez}},
        {{"PIO zapsoleni:", DBEditPIO}, {"Zdravstvo zaposleni:", DBEditZdravstvo}},
        {{"Neto:", DBEditNeto}, {nullptr, nullptr}}};
    for (const auto& pr : pairs) {
        for (int i = 0; i < 2; ++i) {
            // The empty half is skipped, as there is no widget to place in it.
            if (!pr[i].first)
                continue;
            // The half i takes columns 2i and 2i + 1: the left pair lies in 0 and 1, the right one
            // in 2 and 3.
            lg->addWidget(new QLabel(u(pr[i].first), GroupBoxSt), row, 2 * i);
            lg->addWidget(pr[i].second, row, 2 * i + 1);
        }
        // One step for the whole row, after both halves.
        ++row;
    }
    // Costs and net are missing from this list because readOnly has already aligned them.
    for (ui::DBEdit* e : {DBEditBruto, DBEditOsnovica, DBEditPorez, DBEditPIO, DBEditZdravstvo})
        e->setAlignment(Qt::AlignRight);
    // Only fields that can be typed in: the two read-only ones are left out, and so is the
    // document number, as in the contract editor.
    lineOrder = {DBEditSifra, DBEditBrUgovora, DBEditSVP, DBEditBruto, DBEditOsnovica, DBEditPorez, DBEditPIO,
                 DBEditZdravstvo};
    addLineButtons(*this, lg, row, root,
                   {"Novi primalac", "Brisanje tekuce stavke", "Pamcenje stavke", "Odustajanje od izmena stavke"});
    // Component names of their own beside the contract editor's in one window.
    for (QObject* o : findChildren<QObject*>())
        if (!o->objectName().isEmpty())
            o->setObjectName(QStringLiteral("Ppp") + o->objectName());
}

// Works as in TFrame22, with `lines` kept for ShowNames, but without totals: the header has three
// fields here.
void TFrame30::Bind(db::DataSource* header, db::DataSource* lines)
{
    m_lines = lines;
    DBEditBroj->bind(header, QStringLiteral("Broj obracuna"));
    DBEditDatumIsplate->bind(header, QStringLiteral("Datum isplate"));
    DBEditOpis->bind(header, QStringLiteral("Opis"));
    // The edit called DBEditTroskovi shows "Iznos norm troskova" here, while the one of that name
    // in TFrame22 is bound to "Troskovi". The base is "Oporezivi prihod" and the health
    // contribution is "PorezUsluge".
    const std::pair<ui::DBEdit*, const char*> fields[] = {
        {DBEditBrDok, "Broj Dokumenta"},      {DBEditSifra, "Sifra zaposlenog"}, {DBEditBrUgovora, "Broj ugovora"},
        {DBEditSVP, "StrSVP"},                {DBEditBruto, "Bruto"},           {DBEditTroskovi, "Iznos norm troskova"},
        {DBEditOsnovica, "Oporezivi prihod"}, {DBEditPorez, "Porez dohodak"},   {DBEditPIO, "Doprinos PIO"},
        {DBEditZdravstvo, "PorezUsluge"},     {DBEditNeto, "Neto"}};
    for (const auto& [e, f] : fields)
        e->bind(lines, u(f));
    // Navigator and list share the source of the edits, so moving in one of them changes the
    // recipient shown above.
    DBNavigatorSt->setDataSource(lines);
    gridStavke->setDataSource(lines);
    gridStavke->setColumns(pppLineColumns());
}

// The person is the one code here with a name beside it; as in TFrame22, a bare "()" counts as no
// name.
void TFrame30::ShowNames()
{
    LabelZaposleni->setText(text(m_lines, "Zaposleni").trimmed() == QStringLiteral("()") ? QString()
                                                                                          : text(m_lines, "Zaposleni"));
}

// ---------------------------------------------------------------- posting schemes

TFrameKnj::TFrameKnj(QWidget* parent) : ui::Frame(parent)
{
    // The editor of posting lines. It has no header group and no header order, only the line and
    // the list, which is why its Bind takes a single source.
    setObjectName(QStringLiteral("FrameKnj1"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    root->setSpacing(4);
    GroupBoxSt = new QGroupBox(u("Stavka knjiženja"), this);
    GroupBoxSt->setObjectName(QStringLiteral("GroupBoxSt"));
    auto* lg = new QGridLayout(GroupBoxSt);
    lg->setVerticalSpacing(2);
    DBEditBroj = edit("DBEditBroj", GroupBoxSt);
    DBEditKonto = edit("DBEditKonto", GroupBoxSt);
    SpeedButtonKonto = picker("SpeedButtonKonto", GroupBoxSt);
    LabelKonto = nameLabel("LabelKonto", GroupBoxSt);
    // The closing account is a plain edit: it has neither a picker nor a name label, unlike the
    // account above it.
    DBEditZatvaranje = edit("DBEditZatvaranje", GroupBoxSt);
    DBEditOpis = edit("DBEditOpis", GroupBoxSt);
    DBComboStavka = new ui::DBComboBox(GroupBoxSt);
    DBComboStavka->setObjectName(QStringLiteral("DBComboStavka"));
    // Debit or credit, in the short words offered for the field "Stavka".
    DBComboStavka->setItems({QStringLiteral("dug"), QStringLiteral("potr")});
    int row = 0;
    lg->addWidget(new QLabel(u("Broj:"), GroupBoxSt), row, 0);
    lg->addWidget(DBEditBroj, row++, 1);
    lg->addWidget(new QLabel(u("Konto:"), GroupBoxSt), row, 0);
    // Account, picker and name in one nested row over columns 1 to 3, the name taking the spare
    // width.
    auto* konto = new QHBoxLayout;
    konto->addWidget(DBEditKonto);
    konto->addWidget(SpeedButtonKonto);
    konto->addWidget(LabelKonto, 1);
    lg->addLayout(konto, row++, 1, 1, 3);
    lg->addWidget(new QLabel(u("Konto zatvaranja:"), GroupBoxSt), row, 0);
    lg->addWidget(DBEditZatvaranje, row++, 1);
    lg->addWidget(new QLabel(u("Opis:"), GroupBoxSt), row, 0);
    lg->addWidget(DBEditOpis, row++, 1, 1, 3);
    lg->addWidget(new QLabel(u("Stavka:"), GroupBoxSt), row, 0);
    lg->addWidget(DBComboStavka, row++, 1);
    // All five fields of the line; here the number is part of the order, unlike the document
    // number in the contract editors.
    lineOrder = {DBEditBroj, DBEditKonto, DBEditZatvaranje, DBEditOpis, DBComboStavka};
    // `row` has been moved past the last field by then, so the buttons get a row of their own.
    addLineButtons(*this, lg, row, root,
                   {"Nova stavka knjiženja", "Brisanje tekuce stavke", "Pamcenje stavke",
                    "Odustajanje od izmena stavke"});
    // Last again, so that the widgets from addLineButtons are renamed too: "gridStavke" becomes
    // "KnjgridStavke", distinct from the lists of the other frames.
    for (QObject* o : findChildren<QObject*>())
        if (!o->objectName().isEmpty())
            o->setObjectName(QStringLiteral("Knj") + o->objectName());
}

// One source feeds edits, navigator, list and, through the stored pointer, the name of the
// account.
void TFrameKnj::Bind(db::DataSource* lines)
{
    m_lines = lines;
    DBEditBroj->bind(lines, QStringLiteral("Broj"));
    DBEditKonto->bind(lines, QStringLiteral("Konto"));
    DBEditZatvaranje->bind(lines, QStringLiteral("ZatvaranjeKonto"));
    DBEditOpis->bind(lines, QStringLiteral("Opis"));
    DBComboStavka->bind(lines, QStringLiteral("Stavka"));
    DBNavigatorSt->setDataSource(lines);
    gridStavke->setDataSource(lines);
    // The account's name is a column of the list as well, read from the same field "Naziv konta"
    // that ShowNames puts beside the edit.
    gridStavke->setColumns({{QStringLiteral("Broj"), {}, 40},
                            {QStringLiteral("Konto"), {}, 70},
                            {QStringLiteral("Naziv konta"), {}, 220},
                            {QStringLiteral("ZatvaranjeKonto"), QStringLiteral("Konto zatv."), 70},
                            {QStringLiteral("Opis"), {}, 200},
                            {QStringLiteral("Stavka"), {}, 50}});
}

// To be called after Bind and again after a change of line or account, since the label is not
// bound.
void TFrameKnj::ShowNames() { LabelKonto->setText(text(m_lines, "Naziv konta")); }

// ---------------------------------------------------------------- payment orders

TFrameVir::TFrameVir(QWidget* parent) : ui::Frame(parent)
{
    // The editor of payment orders: a header for the whole batch with purpose, payer and account,
    // and below it the single orders with partner, amount and references.
    setObjectName(QStringLiteral("FrameVir1"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    root->setSpacing(4);

    GroupBoxGl = new QGroupBox(u("Virman"), this);
    GroupBoxGl->setObjectName(QStringLiteral("GroupBoxGl"));
    auto* hg = new QGridLayout(GroupBoxGl);
    DBEditBroj = edit("DBEditBroj", GroupBoxGl);
    // Read-only, and disabled on the next line; it is shown for information and is therefore
    // missing from headerOrder.
    DBEditDatum = readOnly(edit("DBEditDatum", GroupBoxGl));
    DBEditDatum->setEnabled(false);   // the date of a batch is not changed here
    DBEditSvrha = edit("DBEditSvrha", GroupBoxGl);
    DBEditDuznik = edit("DBEditDuznik", GroupBoxGl);
    DBEditRacunDuznik = edit("DBEditRacunDuznik", GroupBoxGl);
    hg->addWidget(new QLabel(u("Broj obracuna:"), GroupBoxGl), 0, 0);
    hg->addWidget(DBEditBroj, 0, 1);
    hg->addWidget(new QLabel(u("Datum isplate:"), GroupBoxGl), 0, 2);
    hg->addWidget(DBEditDatum, 0, 3);
    hg->addWidget(new QLabel(u("Svrha placanja:"), GroupBoxGl), 1, 0);
    hg->addWidget(DBEditSvrha, 1, 1, 1, 3);
    hg->addWidget(new QLabel(u("Dužnik - nalogodavac:"), GroupBoxGl), 2, 0);
    hg->addWidget(DBEditDuznik, 2, 1, 1, 3);
    hg->addWidget(new QLabel(u("Racun dužnika - nalogodavca:"), GroupBoxGl), 3, 0);
    hg->addWidget(DBEditRacunDuznik, 3, 1);
    BitBtnPrihvatiGl = button("Prihvati", "BitBtnPrihvatiGl", GroupBoxGl, "Pamcenje zaglavlja");
    BitBtnOdustaniGl = button("Odustani", "BitBtnOdustaniGl", GroupBoxGl, "Odustajanje od izmena zaglavlja");
    ui::setGivesUpEditing(BitBtnOdustaniGl);
    hg->addWidget(BitBtnPrihvatiGl, 0, 4);
    hg->addWidget(BitBtnOdustaniGl, 1, 4);
    root->addWidget(GroupBoxGl);
    // The batch fields that can be changed; the date between them on the form is passed over.
    headerOrder = {DBEditBroj, DBEditSvrha, DBEditDuznik, DBEditRacunDuznik};

    GroupBoxSt = new QGroupBox(u("Nalog"), this);
    GroupBoxSt->setObjectName(QStringLiteral("GroupBoxSt"));
    auto* lg = new QGridLayout(GroupBoxSt);
    lg->setVerticalSpacing(2);
    // The partner is typed as a code with the name beside it; there is no picker in this frame.
    DBEditPartner = edit("DBEditPartner", GroupBoxSt);
    LabelPartner = nameLabel("LabelPartner", GroupBoxSt);
    DBEditIznos = edit("DBEditIznos", GroupBoxSt);
    DBEditIznos->setAlignment(Qt::AlignRight);
    DBEditSifraPlacanja = edit("DBEditSifraPlacanja", GroupBoxSt);
    DBEditRacun = edit("DBEditRacun", GroupBoxSt);
    DBEditPozivZaduz = edit("DBEditPozivZaduz", GroupBoxSt);
    DBEditPozivOdobr = edit("DBEditPozivOdobr", GroupBoxSt);
    int row = 0;
    lg->addWidget(new QLabel(u("Partner:"), GroupBoxSt), row, 0);
    auto* partner = new QHBoxLayout;
    partner->addWidget(DBEditPartner);
    partner->addWidget(LabelPartner, 1);
    lg->addLayout(partner, row++, 1, 1, 3);
    // The remaining fields of an order, one to a row in this order; a new field needs a pair here,
    // a place in lineOrder and a line in Bind.
    const std::pair<const char*, ui::DBEdit*> pairs[] = {{"Iznos:", DBEditIznos},
                                                          {"Šifra placanja:", DBEditSifraPlacanja},
                                                          {"Racun poverioca - primaoca:", DBEditRacun},
                                                          {"Poziv na broj (zaduženje):", DBEditPozivZaduz},
                                                          {"Poziv na broj (odobrenje):", DBEditPozivOdobr}};
    for (const auto& [caption, e] : pairs) {
        lg->addWidget(new QLabel(u(caption), GroupBoxSt), row, 0);
        // Each edit spans columns 1 to 3, so long account numbers and references have the full
        // width of the group.
        lg->addWidget(e, row++, 1, 1, 3);
    }
    // Partner first, then the fields in the order of the rows above.
    lineOrder = {DBEditPartner, DBEditIznos, DBEditSifraPlacanja, DBEditRacun, DBEditPozivZaduz, DBEditPozivOdobr};
    addLineButtons(*this, lg, row, root,
                   {"Novi nalog", "Brisanje tekuceg naloga", "Pamcenje naloga", "Odustajanje od izmena naloga"});
    // Renames the named descendants, buttons and list included: "DBEditIznos" becomes
    // "VirDBEditIznos", apart from the edit of that name in the contract editor.
    for (QObject* o : findChildren<QObject*>())
        if (!o->objectName().isEmpty())
            o->setObjectName(QStringLiteral("Vir") + o->objectName());
}

// Two sources: `batch` for the fields common to all orders, `orders` for the single one. Only
// `orders` is stored, because the one label ShowNames fills belongs to an order.
void TFrameVir::Bind(db::DataSource* batch, db::DataSource* orders)
{
    m_orders = orders;
    // "Svrha placanja" of the batch is the purpose as text.
    const std::pair<ui::DBEdit*, const char*> head[] = {{DBEditBroj, "Broj obracuna"},
                                                        {DBEditDatum, "Datum"},
                                                        {DBEditSvrha, "Svrha placanja"},
                                                        {DBEditDuznik, "Duznik"},
                                                        {DBEditRacunDuznik, "Racun_Duznik"}};
    for (const auto& [e, f] : head)
        e->bind(batch, u(f));
    // "Svrha placanja" occurs here again, but in an order it holds the payment code, so the same
    // field name must not be taken for the same content in both sources.
    const std::pair<ui::DBEdit*, const char*> fields[] = {{DBEditPartner, "Sif partnera"},
                                                          {DBEditIznos, "Iznos"},
                                                          {DBEditSifraPlacanja, "Svrha placanja"},
                                                          {DBEditRacun, "Racun"},
                                                          {DBEditPozivZaduz, "Poziv na broj zaduz"},
                                                          {DBEditPozivOdobr, "Poziv na broj odobr"}};
    for (const auto& [e, f] : fields)
        e->bind(orders, u(f));
    DBNavigatorSt->setDataSource(orders);
    gridStavke->setDataSource(orders);
    // The payment code is headed "Šifra" in the list, although its field is "Svrha placanja".
    gridStavke->setColumns({{QStringLiteral("KomNaz"), QStringLiteral("Naziv"), 220},
                            {QStringLiteral("Iznos"), {}, 90},
                            {QStringLiteral("Svrha placanja"), u("Šifra"), 45},
                            {QStringLiteral("Racun"), u("Racun"), 150},
                            {QStringLiteral("Poziv na broj zaduz"), u("Poziv (zaduženje)"), 150},
                            {QStringLiteral("Poziv na broj odobr"), u("Poziv (odobrenje)"), 150}});
}

// The partner's name comes from "KomNaz" of the current order, the same field as the first column
// of the list.
void TFrameVir::ShowNames() { LabelPartner->setText(text(m_orders, "KomNaz")); }

// ---------------------------------------------------------------- TFrameOS

TFrameOS::TFrameOS(QWidget* parent) : ui::Frame(parent)
{
    // The editor of asset documents. Beyond the usual build, Bind and ShowNames it has ShowKind,
    // which hides or locks fields by the kind of document, so captions that must follow their
    // fields are kept as members.
    setObjectName(QStringLiteral("FrameOS1"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    root->setSpacing(4);

    GroupBoxGl = new QGroupBox(u("Dokument"), this);
    GroupBoxGl->setObjectName(QStringLiteral("GroupBoxGl"));
    auto* hg = new QGridLayout(GroupBoxGl);
    hg->setVerticalSpacing(2);
    // The codes of kind, place, partner, source and new place are typed in capitals; numbers,
    // dates and the description are not.
    DBEditDatum = edit("DBEditDatum", GroupBoxGl);
    DBEditBrojKnjizenja = edit("DBEditBrojKnjizenja", GroupBoxGl);
    DBEditBroj = edit("DBEditBroj", GroupBoxGl);
    DBEditVrsta = edit("DBEditVrsta", GroupBoxGl, true);
    DBEditMesto = edit("DBEditMesto", GroupBoxGl, true);
    DBEditVezni = edit("DBEditVezni", GroupBoxGl);
    DBEditKomitent = edit("DBEditKomitent", GroupBoxGl, true);
    DBEditIzvor = edit("DBEditIzvor", GroupBoxGl, true);
    DBEditOpis = edit("DBEditOpis", GroupBoxGl);
    DBEditNPM = edit("DBEditNPM", GroupBoxGl, true);
    DBCheckAktiv = new ui::DBCheckBox(u("Aktiviranje"), GroupBoxGl);
    DBCheckAktiv->setObjectName(QStringLiteral("DBCheckAktiv"));
    LabelVrstaNaziv = nameLabel("LabelVrstaNaziv", GroupBoxGl);
    LabelMestoNaziv = nameLabel("LabelMestoNaziv", GroupBoxGl);
    LabelKomitentNaziv = nameLabel("LabelKomitentNaziv", GroupBoxGl);
    LabelIzvorNaziv = nameLabel("LabelIzvorNaziv", GroupBoxGl);
    LabelNPMNaziv = nameLabel("LabelNPMNaziv", GroupBoxGl);
    SpeedButtonVrsta = picker("SpeedButtonVrsta", GroupBoxGl);
    SpeedButtonMesto = picker("SpeedButtonMesto", GroupBoxGl);
    SpeedButtonKomitent = picker("SpeedButtonKomitent", GroupBoxGl);
    SpeedButtonIzvor = picker("SpeedButtonIzvor", GroupBoxGl);
    SpeedButtonNPM = picker("SpeedButtonNPM", GroupBoxGl);
    // A member because ShowKind changes its wording: it reads as the old place when the document
    // moves assets.
    LabelMesto = new QLabel(u("Popisno mesto:"), GroupBoxGl);
    LabelMesto->setObjectName(QStringLiteral("LabelMesto"));
    // A member because ShowKind hides it together with its edit, picker and name.
    LabelNPM = new QLabel(u("Novo popisno mesto:"), GroupBoxGl);
    LabelNPM->setObjectName(QStringLiteral("LabelNPM"));
    int row = 0;
    hg->addWidget(new QLabel(u("Datum:"), GroupBoxGl), row, 0);
    hg->addWidget(DBEditDatum, row, 1);
    hg->addWidget(new QLabel(u("Broj knjiženja:"), GroupBoxGl), row, 2);
    hg->addWidget(DBEditBrojKnjizenja, row, 3);
    hg->addWidget(new QLabel(u("Broj dok.:"), GroupBoxGl), row, 4);
    hg->addWidget(DBEditBroj, row++, 5);
    // a code, its picker and its name on one row
    const auto coded = [&](QWidget* label, ui::DBEdit* e, ui::SpeedButton* b, QLabel* name) {
        // The caption comes in as a widget and not as text, so that the members LabelMesto and
        // LabelNPM can be placed by the same helper as the unnamed captions.
        hg->addWidget(label, row, 0);
        auto* h = new QHBoxLayout;
        h->addWidget(e);
        h->addWidget(b);
        h->addWidget(name, 1);
        // Spans columns 1 to 5, below the three pairs of the first row, and moves the shared `row`
        // on.
        hg->addLayout(h, row++, 1, 1, 5);
    };
    coded(new QLabel(u("Vrsta promene:"), GroupBoxGl), DBEditVrsta, SpeedButtonVrsta, LabelVrstaNaziv);
    coded(LabelMesto, DBEditMesto, SpeedButtonMesto, LabelMestoNaziv);
    // The row of the new place is always laid out; whether it is seen is decided in ShowKind.
    coded(LabelNPM, DBEditNPM, SpeedButtonNPM, LabelNPMNaziv);
    hg->addWidget(new QLabel(u("Vezni dokument:"), GroupBoxGl), row, 0);
    hg->addWidget(DBEditVezni, row, 1);
    // Shares the row with the related document, and only this call moves the row on.
    hg->addWidget(DBCheckAktiv, row++, 2, 1, 2);
    coded(new QLabel(u("Komitent:"), GroupBoxGl), DBEditKomitent, SpeedButtonKomitent, LabelKomitentNaziv);
    coded(new QLabel(u("Izvor finansiranja:"), GroupBoxGl), DBEditIzvor, SpeedButtonIzvor, LabelIzvorNaziv);
    hg->addWidget(new QLabel(u("Opis:"), GroupBoxGl), row, 0);
    hg->addWidget(DBEditOpis, row++, 1, 1, 5);
    BitBtnPrihvatiGl = button("Prihvati", "BitBtnPrihvatiGl", GroupBoxGl, "Pamcenje zaglavlja dokumenta");
    BitBtnOdustaniGl = button("Odustani", "BitBtnOdustaniGl", GroupBoxGl, "Odustajanje od izmena zaglavlja");
    ui::setGivesUpEditing(BitBtnOdustaniGl);
    hg->addWidget(BitBtnPrihvatiGl, 0, 6);
    hg->addWidget(BitBtnOdustaniGl, 1, 6);
    root->addWidget(GroupBoxGl);
    // The order follows the form; the posting number is shown in the first row but is not part of
    // it.
    headerOrder = {DBEditDatum, DBEditBroj, DBEditVrsta, DBEditMesto, DBEditNPM, DBEditVezni,
                   DBEditKomitent, DBEditIzvor, DBEditOpis};

    GroupBoxSt = new QGroupBox(u("Stavka"), this);
    GroupBoxSt->setObjectName(QStringLiteral("GroupBoxSt"));
    auto* lg = new QGridLayout(GroupBoxSt);
    lg->setVerticalSpacing(2);
    DBEditSifraOS = edit("DBEditSifraOS", GroupBoxSt, true);
    SpeedButtonSifraOS = picker("SpeedButtonSifraOS", GroupBoxSt);
    LabelNazivOS = nameLabel("LabelNazivOS", GroupBoxSt);
    // Stands at the end of the asset's row; it is neither bound by Bind nor set by ShowNames.
    LabelJM = new QLabel(GroupBoxSt);
    LabelJM->setObjectName(QStringLiteral("LabelJM"));
    DBEditKolicina = edit("DBEditKolicina", GroupBoxSt);
    DBEditNabVr = edit("DBEditNabVr", GroupBoxSt);
    DBEditOtpVr = edit("DBEditOtpVr", GroupBoxSt);
    DBEditDatumAkt = edit("DBEditDatumAkt", GroupBoxSt);
    DBEditProcNabVr = edit("DBEditProcNabVr", GroupBoxSt);
    DBEditProcOtpVr = edit("DBEditProcOtpVr", GroupBoxSt);
    // The number fields are aligned right and limited in width, so that they do not push the group
    // with the current values aside.
    for (ui::DBEdit* e : {DBEditKolicina, DBEditNabVr, DBEditOtpVr, DBEditProcNabVr, DBEditProcOtpVr}) {
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(160);
    }
    DBEditDatumAkt->setMaximumWidth(160);
    // Column 4 holds no widget of its own and takes the spare width, which keeps fields and
    // current values together at the left.
    lg->setColumnStretch(4, 1);
    // Captions as members, so that ShowKind can hide each one along with its edit.
    LabelNabVr = new QLabel(u("Nabavna vr.:"), GroupBoxSt);
    LabelOtpVr = new QLabel(u("Otpisana vr.:"), GroupBoxSt);
    LabelDatumAkt = new QLabel(u("Datum akt:"), GroupBoxSt);
    LabelProcNabVr = new QLabel(u("Proc.nab.vr.:"), GroupBoxSt);
    LabelProcOtpVr = new QLabel(u("Proc.otp.vr.:"), GroupBoxSt);
    // `row` served the header's grid until here and starts again for the grid of the line.
    row = 0;
    lg->addWidget(new QLabel(u("Šifra:"), GroupBoxSt), row, 0);
    auto* code = new QHBoxLayout;
    code->addWidget(DBEditSifraOS);
    code->addWidget(SpeedButtonSifraOS);
    code->addWidget(LabelNazivOS, 1);
    code->addWidget(LabelJM);
    lg->addLayout(code, row++, 1, 1, 3);
    lg->addWidget(new QLabel(u("Kolicina:"), GroupBoxSt), row, 0);
    lg->addWidget(DBEditKolicina, row++, 1);
    // These five pairs take rows 2 to 6, after the asset in row 0 and the quantity in row 1. The
    // fixed positions further down rest on that count.
    const std::pair<QLabel*, ui::DBEdit*> values[] = {{LabelNabVr, DBEditNabVr}, {LabelOtpVr, DBEditOtpVr},
                                                       {LabelDatumAkt, DBEditDatumAkt}, {LabelProcNabVr, DBEditProcNabVr},
                                                       {LabelProcOtpVr, DBEditProcOtpVr}};
    for (const auto& [label, e] : values) {
        lg->addWidget(label, row, 0);
        lg->addWidget(e, row++, 1);
    }
    // what the register holds of the asset now
    GroupBoxTren = new QGroupBox(u("Trenutne vrednosti"), GroupBoxSt);
    GroupBoxTren->setObjectName(QStringLiteral("GroupBoxTren"));
    auto* tg = new QGridLayout(GroupBoxTren);
    // Makes a right-aligned label for one current amount; the minimum width keeps the group steady
    // while the labels are empty.
    const auto value = [&](const char* name) {
        auto* l = new QLabel(GroupBoxTren);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(100);
        return l;
    };
    LabelSadVrTren = value("LabelSadVrTren");
    LabelNabVrTren = value("LabelNabVrTren");
    LabelOtpVrTren = value("LabelOtpVrTren");
    // The one bound field in this group: Bind attaches it to "ProdVr" of the line, whereas the
    // three labels beside it are not bound.
    DBEditProdVr = readOnly(edit("DBEditProdVr", GroupBoxTren));
    DBEditProdVr->setMaximumWidth(160);
    tg->addWidget(new QLabel(u("Sadašnja vr.:"), GroupBoxTren), 0, 0);
    tg->addWidget(LabelSadVrTren, 0, 1);
    tg->addWidget(new QLabel(u("Prodajna vr.:"), GroupBoxTren), 1, 0);
    tg->addWidget(DBEditProdVr, 1, 1);
    tg->addWidget(new QLabel(u("Nabavna vr.:"), GroupBoxTren), 2, 0);
    tg->addWidget(LabelNabVrTren, 2, 1);
    tg->addWidget(new QLabel(u("Otpisana vr.:"), GroupBoxTren), 3, 0);
    tg->addWidget(LabelOtpVrTren, 3, 1);
    // Beside the value fields: from row 1 over five rows, that is rows 1 to 5, in columns 2 and 3.
    // Row 6 stays free there for the two buttons.
    lg->addWidget(GroupBoxTren, 1, 2, 5, 2);
    BitBtn22 = button("Obracunaj", "BitBtn22", GroupBoxSt, "Obracun amortizacije i revalorizacije sredstava dokumenta");
    BitBtn23 = button("Isknjizi", "BitBtn23", GroupBoxSt, "Isknjizavanje sredstava obracunatog dokumenta");
    // Next to the last pair of the values, which is also in row 6.
    lg->addWidget(BitBtn22, 6, 2);
    lg->addWidget(BitBtn23, 6, 3);
    // The first row after the values and the two buttons. If a pair is added to `values`, this
    // number and the positions above must move with it.
    row = 7;
    // All value fields are listed, even those that ShowKind hides for some kinds of document.
    lineOrder = {DBEditSifraOS, DBEditKolicina, DBEditNabVr, DBEditOtpVr, DBEditDatumAkt, DBEditProcNabVr, DBEditProcOtpVr};
    addLineButtons(*this, lg, row, root, {"Nova stavka", "Brisanje tekuce stavke", "Pamcenje stavke", "Odustajanje od izmena stavke"});
    // Both buttons start disabled, and neither Bind nor ShowKind enables them.
    BitBtn22->setEnabled(false);
    BitBtn23->setEnabled(false);
    // Gives the prefix to everything made above, the buttons from addLineButtons included:
    // "BitBtn22" becomes "OSBitBtn22". A search by object name must use the prefixed form.
    for (QObject* o : findChildren<QObject*>())
        if (!o->objectName().isEmpty())
            o->setObjectName(QStringLiteral("OS") + o->objectName());
}

// Stores both sources, since the names that ShowNames fills come from the header as well as from
// the line.
void TFrameOS::Bind(db::DataSource* header, db::DataSource* items)
{
    m_header = header;
    m_items = items;
    // Two numbers are easily confused: "Broj" is the document's own number, while "BrojDokumenta"
    // belongs to the edit of the related document.
    const std::pair<ui::DBEdit*, const char*> head[] = {
        {DBEditDatum, "DatumKnjizenja"},  {DBEditBrojKnjizenja, "BrojKnjizenja"}, {DBEditBroj, "Broj"},
        {DBEditVrsta, "SifraVrstaPromene"}, {DBEditMesto, "SifraPopisnoMesto"},  {DBEditVezni, "BrojDokumenta"},
        {DBEditKomitent, "SifraKomitent"}, {DBEditIzvor, "SifraIzvorFin"},       {DBEditOpis, "opis"},
        {DBEditNPM, "SifraNPM"}};
    for (const auto& [e, f] : head)
        e->bind(header, u(f));
    DBCheckAktiv->bind(header, QStringLiteral("Aktiv"));
    // "ProdVr" goes to the read-only edit in the group of current values; the rest are the fields
    // typed for the line.
    const std::pair<ui::DBEdit*, const char*> fields[] = {
        {DBEditSifraOS, "SifraOS"},     {DBEditKolicina, "Kolicina"},   {DBEditNabVr, "NabVr"},
        {DBEditOtpVr, "OtpVr"},         {DBEditDatumAkt, "DatumAkt"},   {DBEditProcNabVr, "ProcNabVr"},
        {DBEditProcOtpVr, "ProcOtpVr"}, {DBEditProdVr, "ProdVr"}};
    for (const auto& [e, f] : fields)
        e->bind(items, u(f));
    // The list and the navigator move through the same items as the edits of the line.
    DBNavigatorSt->setDataSource(items);
    gridStavke->setDataSource(items);
    gridStavke->setColumns({{QStringLiteral("SifraOS"), u("Šifra"), 60},
                            {QStringLiteral("NazivOS"), QStringLiteral("Naziv"), 220},
                            {QStringLiteral("Kolicina"), u("Kol."), 50},
                            {QStringLiteral("NabVr"), QStringLiteral("Nabavna vr."), 90},
                            {QStringLiteral("OtpVr"), QStringLiteral("Otpisana vr."), 90},
                            {QStringLiteral("Sifra_popisnog_mesta"), QStringLiteral("Popisno mesto"), 80}});
}

// Five names come from the header and one from the line, so a call is needed after a change of
// either row.
void TFrameOS::ShowNames()
{
    LabelVrstaNaziv->setText(text(m_header, "NazivVrstaPromene"));
    LabelMestoNaziv->setText(text(m_header, "PopisnoMesto"));
    LabelNPMNaziv->setText(text(m_header, "NazivNPM"));
    LabelKomitentNaziv->setText(text(m_header, "Komitent"));
    LabelIzvorNaziv->setText(text(m_header, "NazivIzvFin"));
    LabelNazivOS->setText(text(m_items, "NazivOS"));
}

// Fits the form to the code of the document's kind. Each property is set both ways, on and off, so
// it can be called for one kind after another without leaving traces of the earlier one; a code
// not named here gets the ordinary form.
void TFrameOS::ShowKind(const QString& kind)
{
    // For these four kinds purchase value, written-off value and activation date are hidden, and
    // the description is locked.
    const bool calculated = kind == QLatin1String("016") || kind == QLatin1String("012") ||
                            kind == QLatin1String("013") || kind == QLatin1String("017");
    // For this kind there are two places, the old and the new one; for every other kind the row of
    // the new place is hidden.
    const bool moved = kind == QLatin1String("021");
    LabelMesto->setText(moved ? u("Staro popisno mesto:") : u("Popisno mesto:"));
    // Caption, edit, picker and name go together, or parts of an empty row would stay visible. The
    // casts give the braced list one common type, which the loop needs because the pointers
    // differ.
    for (QWidget* w : {static_cast<QWidget*>(LabelNPM), static_cast<QWidget*>(DBEditNPM),
                       static_cast<QWidget*>(SpeedButtonNPM), static_cast<QWidget*>(LabelNPMNaziv)})
        w->setVisible(moved);
    DBCheckAktiv->setVisible(!calculated);
    // The lock and the background are set as a pair, so the field looks as it behaves, and both
    // are lifted again for the other kinds.
    DBEditOpis->setReadOnly(calculated);
    ui::setReadOnlyBackground(DBEditOpis, calculated);
    for (QWidget* w : {static_cast<QWidget*>(LabelNabVr), static_cast<QWidget*>(DBEditNabVr),
                       static_cast<QWidget*>(LabelOtpVr), static_cast<QWidget*>(DBEditOtpVr),
                       static_cast<QWidget*>(LabelDatumAkt), static_cast<QWidget*>(DBEditDatumAkt)})
        w->setVisible(!calculated);
    // The two calculated kinds that still show the percentages.
    const bool estimated = kind == QLatin1String("013") || kind == QLatin1String("017");
    // The percentages disappear only for calculated kinds that are not estimated: "016" hides
    // them, "013" shows them while its values stay hidden, and "021" shows both values and
    // percentages.
    for (QWidget* w : {static_cast<QWidget*>(LabelProcNabVr), static_cast<QWidget*>(DBEditProcNabVr),
                       static_cast<QWidget*>(LabelProcOtpVr), static_cast<QWidget*>(DBEditProcOtpVr)})
        w->setVisible(!calculated || estimated);
}

} // namespace contracts
