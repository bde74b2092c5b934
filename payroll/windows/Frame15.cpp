/*
 * Builds the scrolling sheet that shows one payroll row as a numbered form, with a block for its
 * deductions at the bottom. Two static tables describe the lines, and the constructor turns each
 * entry into labels and edits bound to DataSource1; the deductions block is bound to DataSource2.
 * Bind() attaches the two datasets, after which the edits follow them. The month in the header is
 * refreshed from the row, while the firm and employee labels change only through ShowFirm() and
 * ShowEmployee(). editOf() finds an edit by the object name the constructor gave it.
 */
#include "payroll/windows/Frame15.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

namespace payroll {

namespace {

// Captions hold letters such as š and ć in UTF-8, which fromLatin1 would garble. Column names are
// plain ASCII and go through fromLatin1 elsewhere.
QString u(const char* t)
{
    return QString::fromUtf8(t);
}

// One line of the sheet: its number, its caption and the columns it shows
// (hours and days, or an amount; a text column in place of the caption).
struct Line {
    // The number printed on the sheet, only a label: it often differs from the column shown, as
    // line "13." shows column "14" and line "15." shows "16".
    const char* no;
    const char* caption;
    // Hours and days go together: addLine tests hours alone and then makes both edits, so an entry
    // with hours needs days too.
    const char* hours = nullptr;
    const char* days = nullptr;
    // Shares the grid cells of hours and days, so an entry uses either this or those two. With
    // neither, the line becomes a bold group heading.
    const char* amount = nullptr;
    const char* text = nullptr;     // a column shown in the caption's place
    const char* check = nullptr;    // a check box beside the amount
    // Set for an amount that is shown but not typed in; its edit is also kept out of m_rowEdits.
    bool readOnly = false;
};

// The order here is the order on the sheet. Entries with only a number and a caption, such as
// "1.2" and "1.3", are the group headings. A column may appear once across both tables, because
// its name becomes the edit's object name that editOf() searches for.
const Line kHours[] = {
    {"1.", "Moguci broj casova", "1s", "1d"},
    {"1.1", "Casovi provedeni na radu", "11s", "11d"},
    {"1.1.1", "Nocni rad", "111s", "111d"},
    {"1.1.2", "Rad na dane državnih i verskih praznika", "112s", "112d"},
    {"1.1.2a", "Noćni rad za državne praznike", "112as", "112ad"},
    {"1.2", "Casovi za koje zaposleni prima naknadu"},
    {"1.2.1", "Državni i verski praznici", "121s", "121d"},
    {"1.2.2", "Bolovanje do 30 dana", "122s", "122d"},
    {"1.2.2a", "Bolovanje do 30 dana (100% naknada)", "122as", "122ad"},
    {"1.2.3", "Placeno odsustvo", "123s", "123d"},
    {"1.2.4", "Godišnji odmor", "124s", "124d"},
    {"1.3", "Casovi za koje zaposleni ne prima naknadu"},
    {"1.3.1", "Neplaceno odsustvo", "131s", "131d"},
    {"1.3.2", "Neopravdani izostanci", "132s", "132d"},
    {"1.4", "Casovi za koje zaposleni prima naknadu na teret drugog isplatioca"},
    {"1.4.1", "Bolovanje preko 30 dana", "141s", "141d"},
    {"1.4.1a", "Bolovanje preko 30 dana (100% nak.)", "141as", "141ad"},
    {"1.4.2", "Porodiljsko bolovanje", "142s", "142d"},
    {"1.4.3", "Naknada na teret vojnih i drugih organa", "143s", "143d"},
    {"1.4.4", "Ostali slucajevi", "144s", "144d"},
    {"2.", "Rad duži od punog radnog vremena"},
    {"", "Prekovremeni dnevni rad", "2s", "2d"},
    {"2a.", "Prekovremeni noćni rad", "2as", "2ad"},
    {"2b.", "Prekovremeni dnevni rad na državni praznik", "2bs", "2bd"},
    {"2c.", "Prekovremeni noćni rad na državni praznik", "2cs", "2cd"},
    {"3.", "Terenski dodatak", "3s", "3d"},
    {"4.", "Ukupan broj casova (red.br. 1+ red. br. 2)", "4s", "4d"},
};

const Line kAmounts[] = {
    {"5.", "Cena rada", nullptr, nullptr, "5"},
    {"5.1", "Cena rada po casu (red.br.5 : red.br.1.)", nullptr, nullptr, "51"},
    {"6.", "Povecanje ili umanjenje cene rada po osnovu kvaliteta rada", nullptr, nullptr, "6"},
    {"7.", "Kvalitet rada (procenat sa red. br. 6 na red br. 5)", nullptr, nullptr, "7"},
    {"6a.", "Povecanje ili umanjenje iz sopstvenih izvora", nullptr, nullptr, "6a"},
    {"7a.", "Iz sop. izvora (procenat sa red. br. 6a na red br. 5)", nullptr, nullptr, "7a"},
    {"8.", "Zarada po osnovu cene rada, vremena provedenog na radu i kvaliteta rada", nullptr, nullptr, "8"},
    {"", "Prosecna zarada po casu u prethodnih 12 meseci (sa minulim radom)", nullptr, nullptr, "Prosek3Mes", nullptr,
     "Prosek3MesOK"},
    {"9.", "Dodatak za prekovremeni dnevni rad", nullptr, nullptr, "9"},
    {"9a.", "Dodatak za prekovremeni noćni rad", nullptr, nullptr, "9a"},
    {"9b.", "Dodatak za prekovremeni dnevni rad na drž. praznik", nullptr, nullptr, "9_b"},
    {"9c.", "Dodatak za prekovremeni noćni rad na drž.praznik", nullptr, nullptr, "9c"},
    {"10.", "Dodatak za rad na dan državnog i verskog praznika", nullptr, nullptr, "10"},
    {"10a.", "Dodatak za noćni rad na drž. praznik", nullptr, nullptr, "10a"},
    {"11.", "Dodatak za rad nocu", nullptr, nullptr, "11"},
    {"12a.", "Dodatak za nastavu preko norme", nullptr, nullptr, "PrekoNorme"},
    {"12b.", "Dodatak za starešinstvo", nullptr, nullptr, "Staresinstvo"},
    {"13.", "Terenski dodatak", nullptr, nullptr, "14"},
    {"14.", "Ostali dodaci u skladu sa kolektivnim ugovorom"},
    {"14.1", "", nullptr, nullptr, "151", "151t"},
    {"14.2", "", nullptr, nullptr, "152", "152t"},
    {"15.", "Dodaci na zaradu (9 do 14 bez 12)", nullptr, nullptr, "16"},
    {"16.", "Naknada za korišcenje godišnjeg odmora", nullptr, nullptr, "17"},
    {"17.", "Naknada za dane državnih i verskih praznika", nullptr, nullptr, "18"},
    {"18.", "Naknada za bolovanje do 30 dana", nullptr, nullptr, "19"},
    {"19.", "Placeno odsustvo", nullptr, nullptr, "20"},
    {"20.", "Naknade zarade (16 do 19)", nullptr, nullptr, "21"},
    {"21.", "Zarada zaposlenog (8+15+20)", nullptr, nullptr, "22"},
    {"", "Dodatak za vreme provedeno na radu (minuli rad)", nullptr, nullptr, "12"},
    {"21. a", "Zarada zaposlenog uvecana za minuli rad", nullptr, nullptr, "MinRad22"},
    {"22.", "Porez", nullptr, nullptr, "23"},
    {"23.", "Doprinosi za socijalno osiguranje", nullptr, nullptr, "24"},
    {"24.", "Zarada zaposlenog umanjena za porez i doprinose", nullptr, nullptr, "25"},
    {"25.", "Obustave iz zarade (pojedinacno na dnu obrasca)", nullptr, nullptr, "261", nullptr, nullptr, true},
    {"26.", "Sindikat", nullptr, nullptr, "Sin"},
    {"", "Samodoprinos za mesnu zajednicu", nullptr, nullptr, "Samodoprinos"},
    {"27.", "Za isplatu zaposlenom (24-(25+26))", nullptr, nullptr, "27"},
};

// A size of 0 keeps the label's own point size. The parent owns the label, so callers can drop the
// pointer.
QLabel* bold(const QString& text, QWidget* parent, int size = 0)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    if (size > 0)
        f.setPointSize(size);
    l->setFont(f);
    return l;
}

} // namespace

TFrame15::TFrame15(QWidget* parent) : ui::Frame(parent)
{
    setObjectName(QStringLiteral("Frame151"));
    DataSource1 = new ui::DataSource(nullptr, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    // Without this, typing into an edit could put the dataset into edit state by itself.
    DataSource1->setAutoEdit(false);   // the row changes only between "Izmeni" and "Prihvati"
    DataSource2 = new ui::DataSource(nullptr, this);
    DataSource2->setObjectName(QStringLiteral("DataSource2"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // The sheet takes the width of the view, so the wrapping captions reflow. That matters because
    // the horizontal bar is switched off and anything wider could not be scrolled to.
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(ScrollBox1);
    m_sheet = new QWidget(ScrollBox1);
    m_sheet->setObjectName(QStringLiteral("Sheet"));
    ScrollBox1->setWidget(m_sheet);
    auto* sheet = new QVBoxLayout(m_sheet);
    sheet->setSpacing(2);

    // header
    auto* head = new QFormLayout;
    head->setHorizontalSpacing(8);
    head->setVerticalSpacing(2);
    LabelFirma = bold(QString(), m_sheet);
    LabelFirma->setObjectName(QStringLiteral("LabelFirma"));
    LabelFirma->setWordWrap(true);
    head->addRow(u("Naziv i sedište firme"), LabelFirma);
    LabelDelatnost = bold(QString(), m_sheet);
    LabelDelatnost->setObjectName(QStringLiteral("LabelDelatnost"));
    head->addRow(u("Šifra delatnosti"), LabelDelatnost);
    sheet->addLayout(head);
    auto* form = bold(u("Obrazac OZ"), m_sheet);
    form->setAlignment(Qt::AlignRight);
    sheet->addWidget(form);
    auto* title = bold(u("OBRACUN"), m_sheet, font().pointSize() + 3);
    title->setAlignment(Qt::AlignHCenter);
    sheet->addWidget(title);
    auto* subtitle = bold(u("SREDSTAVA ZA ISPLATU ZARADA I DRUGIH PRIMANJA ZAPOSLENIH"), m_sheet);
    subtitle->setAlignment(Qt::AlignHCenter);
    subtitle->setWordWrap(true);
    sheet->addWidget(subtitle);
    auto* who = new QFormLayout;
    who->setHorizontalSpacing(8);
    who->setVerticalSpacing(2);
    LabelMesec = bold(QString(), m_sheet);
    LabelMesec->setObjectName(QStringLiteral("LabelMesec"));
    who->addRow(u("Isplata za mesec:"), LabelMesec);
    LabelZaposleni = bold(QString(), m_sheet);
    LabelZaposleni->setObjectName(QStringLiteral("LabelZaposleni"));
    who->addRow(u("Ime i prezime zaposlenog"), LabelZaposleni);
    LabelRadnoMesto = bold(QString(), m_sheet);
    LabelRadnoMesto->setObjectName(QStringLiteral("LabelRadnoMesto"));
    LabelRadnoMesto->setWordWrap(true);
    who->addRow(u("Poslovi radnog mesta"), LabelRadnoMesto);
    sheet->addLayout(who);

    // the lines: number, caption, hours, days / amount
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(1);
    // Spare width goes to the caption column; the edits of numbers keep their fixed widths.
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(0, 44);
    // The next free grid row, shared by reference between heading and addLine, so the order of
    // their calls is the order on the sheet.
    int row = 0;
    // Takes two grid rows, the rule and the captions under it. The first heading fills rows 0 and
    // 1, the 27 hour lines rows 2 to 28, the second heading rows 29 and 30, and the amounts start
    // at 31. A null c or d leaves its cell empty.
    const auto heading = [&](const char* a, const char* b, const char* c, const char* d) {
        auto* frame = new QFrame(m_sheet);
        frame->setFrameShape(QFrame::HLine);
        grid->addWidget(frame, row++, 0, 1, 4);
        grid->addWidget(bold(u(a), m_sheet), row, 0);
        grid->addWidget(bold(u(b), m_sheet), row, 1);
        if (c)
            grid->addWidget(bold(u(c), m_sheet), row, 2, Qt::AlignRight);
        if (d)
            grid->addWidget(bold(u(d), m_sheet), row, 3, Qt::AlignRight);
        ++row;
    };
    // Makes an edit bound to a column of the payroll row and adds it to m_rowEdits; the caller
    // places it in the grid.
    const auto edit = [&](const char* field, int width) {
        auto* e = new ui::DBEdit(m_sheet);
        // editOf() builds the same name from the column, so the prefix has to be changed in both
        // places.
        e->setObjectName(QStringLiteral("DBEdit_") + QString::fromLatin1(field));
        e->setProperty("field", QString::fromLatin1(field));
        e->bind(DataSource1, QString::fromLatin1(field));
        e->setAlignment(Qt::AlignRight);
        e->setFixedWidth(width);
        m_rowEdits << e;
        return e;
    };
    // Lays out one table entry in the current grid row: number in column 0, caption or text edit
    // in column 1, figures in columns 2 and 3.
    const auto addLine = [&](const Line& l) {
        auto* no = new QLabel(u(l.no), m_sheet);
        grid->addWidget(no, row, 0);
        // A line without figures is a heading: "14." is bold, while "14.1" is not, having an
        // amount.
        const bool head = !l.hours && !l.amount;
        if (l.text) {
            // The width of 10 is only a placeholder: edit() fixes it, and the calls below lift
            // that so the text fills the caption column from 120 pixels up.
            ui::DBEdit* t = edit(l.text, 10);
            t->setAlignment(Qt::AlignLeft);
            t->setMinimumWidth(120);
            t->setMaximumWidth(QWIDGETSIZE_MAX);
            grid->addWidget(t, row, 1);
        } else {
            QLabel* c = head ? bold(u(l.caption), m_sheet) : new QLabel(u(l.caption), m_sheet);
            c->setWordWrap(true);
            grid->addWidget(c, row, 1);
        }
        if (l.hours) {
            grid->addWidget(edit(l.hours, 84), row, 2);
            grid->addWidget(edit(l.days, 64), row, 3);
        }
        if (l.amount) {
            // At 130 pixels the amount fits across both figure columns, which give 84 + 6 + 64 =
            // 154 with the spacing.
            ui::DBEdit* a = edit(l.amount, 130);
            if (l.readOnly) {
                a->setReadOnly(true);
                ui::setReadOnlyBackground(a, true);
                // edit() has already added it to m_rowEdits; taking it out keeps code that goes
                // through that list from treating the total of deductions as an editable field.
                m_rowEdits.removeOne(a);
            }
            // Used by the twelve-month average alone: Prosek3MesOK is ticked beside Prosek3Mes.
            // The check box is not part of m_rowEdits, so a change made to that list's edits
            // doesn't reach it.
            if (l.check) {
                auto* box = new QHBoxLayout;
                box->setSpacing(4);
                auto* c = new ui::DBCheckBox(QString(), m_sheet);
                c->setObjectName(QStringLiteral("DBCheckBox_") + QString::fromLatin1(l.check));
                c->setToolTip(u("Prosek je unet rucno"));
                c->bind(DataSource1, QString::fromLatin1(l.check));
                box->addWidget(c);
                box->addWidget(a);
                grid->addLayout(box, row, 2, 1, 2, Qt::AlignRight);
            } else {
                grid->addWidget(a, row, 2, 1, 2, Qt::AlignRight);
            }
        }
        ++row;
    };
    heading("Redni broj", "Elementi", "Casovi", "Dani");
    for (const Line& l : kHours)
        addLine(l);
    // The null third caption leaves the hours column blank, and "Iznos" stands over column 3,
    // where the right-aligned amounts end.
    heading("", "Obracun zarade", nullptr, "Iznos");
    for (const Line& l : kAmounts)
        addLine(l);
    sheet->addLayout(grid);

    // the deductions block
    PanelOdbici = new ui::Panel(m_sheet);
    // Belongs to the sheet and scrolls with it; ScrollToDeductions() brings it into view.
    PanelOdbici->setObjectName(QStringLiteral("PanelOdbici"));
    auto* odb = new QGridLayout(PanelOdbici);
    odb->setHorizontalSpacing(6);
    odb->setVerticalSpacing(3);
    odb->addWidget(bold(u("Obustave iz zarade"), PanelOdbici), 0, 0, 1, 4);
    // Makes an edit on the current deduction. Unlike the row's edits, it is named without the
    // underscore, so editOf() can't return it, and it is not added to m_rowEdits.
    const auto dedEdit = [&](const char* name, const char* field) {
        auto* e = new ui::DBEdit(PanelOdbici);
        e->setObjectName(QString::fromLatin1(name));
        e->bind(DataSource2, QString::fromLatin1(field));
        // Starts disabled, so nothing can be typed before a dataset is bound and the edit is
        // enabled.
        e->setEnabled(false);
        return e;
    };
    DBEditOpis = dedEdit("DBEditOpis", "Opis");
    DBEditIznos = dedEdit("DBEditIznos", "Iznos");
    DBEditIznos->setAlignment(Qt::AlignRight);
    DBEditIznos->setFixedWidth(130);
    odb->addWidget(new QLabel(u("Opis:"), PanelOdbici), 1, 0);
    odb->addWidget(DBEditOpis, 1, 1, 1, 2);
    odb->addWidget(DBEditIznos, 1, 3);
    DBEditBanka = dedEdit("DBEditBanka", "Banka_Sifra_str");
    DBEditBanka->setFixedWidth(70);
    DBEditBankaNaziv = dedEdit("DBEditBankaNaziv", "Banka_Naziv_str");
    // The bank's name is for display beside its code; read-only holds even once the edit is
    // enabled.
    DBEditBankaNaziv->setReadOnly(true);
    odb->addWidget(new QLabel(u("Na racun:"), PanelOdbici), 2, 0);
    odb->addWidget(DBEditBanka, 2, 1);
    odb->addWidget(DBEditBankaNaziv, 2, 2, 1, 2);
    DBEditRacun = dedEdit("DBEditRacun", "Banka_Uplatni_Racun_str");
    odb->addWidget(new QLabel(u("Broj uplatnog racuna:"), PanelOdbici), 3, 0);
    odb->addWidget(DBEditRacun, 3, 1, 1, 3);
    DBEditPoziv = dedEdit("DBEditPoziv", "Banka_Broj_kredita");
    odb->addWidget(new QLabel(u("Poziv na broj:"), PanelOdbici), 4, 0);
    odb->addWidget(DBEditPoziv, 4, 1, 1, 3);
    odb->setColumnStretch(2, 1);
    auto* buttons = new QHBoxLayout;
    // Offers the four moves through the deductions only; adding, posting, deleting and cancelling
    // have the separate buttons that follow.
    DBNavigator1 = ui::DBNavigator::moves(PanelOdbici, DataSource2, {u("Prvi"), u("Predhodni"), u("Sledeci"), u("Poslednji")});
    DBNavigator1->setObjectName(QStringLiteral("DBNavigatorOdbici"));
    buttons->addWidget(DBNavigator1);
    // Takes the member pointer by reference, so the call itself fills BitBtn1 and the others. Each
    // button starts disabled, and no click is connected here.
    const auto button = [&](ui::PushButton*& b, const char* name, const char* caption) {
        b = new ui::PushButton(u(caption), PanelOdbici);
        b->setObjectName(QString::fromLatin1(name));
        b->setEnabled(false);
        buttons->addWidget(b);
    };
    button(BitBtn1, "Frame151BitBtn1", "Novi");
    button(BitBtn3, "Frame151BitBtn3", "Prihvati");
    button(BitBtn4, "Frame151BitBtn4", "Obriši");
    button(BitBtn5, "Frame151BitBtn5", "Odustani");
    buttons->addStretch(1);
    odb->addLayout(buttons, 5, 0, 1, 4);
    sheet->addWidget(PanelOdbici);
    sheet->addStretch(1);

    // Both signals lead to the same refresh because the month depends on the row's data and also
    // on the state: a new row in an empty dataset counts only while it is being edited. With this
    // as context, the connections end with the frame.
    connect(DataSource1, &db::DataSource::dataChanged, this, [this] { refreshHeader(); });
    connect(DataSource1, &db::DataSource::stateChanged, this, [this] { refreshHeader(); });
}

// Either dataset may be swapped by a later call. The closing refresh sets the month for the new
// rows without waiting for a signal.
void TFrame15::Bind(db::Dataset* rows, db::Dataset* deductions)
{
    DataSource1->setDataset(rows);
    DataSource2->setDataset(deductions);
    refreshHeader();
}

// These labels are not bound to a dataset and keep their text until the next call.
void TFrame15::ShowFirm(const QString& name, const QString& activity)
{
    LabelFirma->setText(name);
    LabelDelatnost->setText(activity);
}

// Moving to another row doesn't change these two labels, so this has to be called again when the
// employee changes.
void TFrame15::ShowEmployee(const QString& name, const QString& workPlace)
{
    LabelZaposleni->setText(name);
    LabelRadnoMesto->setText(workPlace);
}

// Returns nullptr for a column that has no line on the sheet. The column must be spelt as in the
// tables, since object names are compared with regard to case.
ui::DBEdit* TFrame15::editOf(const QString& field) const
{
    return m_sheet->findChild<ui::DBEdit*>(QStringLiteral("DBEdit_") + field);
}

void TFrame15::ScrollToDeductions()
{
    // With margins of 0 the view scrolls just far enough, and not at all when the panel is already
    // visible.
    ScrollBox1->ensureWidgetVisible(PanelOdbici, 0, 0);
}

// Shows the month of the current row, or clears the label when there is no dataset, it is closed,
// it has no row or the column is absent.
void TFrame15::refreshHeader()
{
    db::Dataset* ds = DataSource1->dataset();
    // isEditing() covers the first row being entered: the dataset may still count as empty, yet
    // its fields can be read.
    const bool any = ds && ds->active() && (!ds->isEmpty() || ds->isEditing());
    db::Field* f = any ? ds->findField(QStringLiteral("komnazmesec")) : nullptr;
    LabelMesec->setText(f ? f->value().toString() : QString());
}

} // namespace payroll
