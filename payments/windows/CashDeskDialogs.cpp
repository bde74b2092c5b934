/*
 * Builds the two cash-desk dialogs in code and wires up their buttons. The financing dialog only
 * checks that both codes are filled in before it accepts, and the codes stay in its two edits. The
 * unpaid-cheque dialog has no data of its own: its grid, search and transfer button all work on
 * the Neplacenicek table of BlagajnaDM(), which must exist before the dialog is built. A search
 * becomes a filter on that shared table, and nothing here takes the filter off again when the
 * dialog closes.
 */
#include "payments/windows/CashDeskDialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include "codelists/Univer.h"
#include "codelists/windows/Univer1F.h"
#include "codelists/windows/UniverLookups.h"
#include "payments/CashDesk.h"
#include "platform/core/Locale.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/Grid.h"
#include "platform/ui/core/Interaction.h"
#include "platform/ui/Widgets.h"
#include "shell/windows/GlavnaF.h"

namespace payments {

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }
}

TFinansiranje::TFinansiranje(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Finansiranje"));
    setWindowTitle(QStringLiteral("Finansiranje"));
    // CustomizeWindowHint with only the title hint leaves out the system menu and the close
    // button, in step with reject(), which does nothing on Esc.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    auto* g = new QGridLayout(this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    SpeedButton1 = new ui::SpeedButton(QStringLiteral("..."), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton2 = new ui::SpeedButton(QStringLiteral("..."), this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    g->addWidget(new QLabel(u("Sifra izvora finansiranja:"), this), 0, 0);
    g->addWidget(Edit1, 0, 1);
    g->addWidget(SpeedButton1, 0, 2);
    g->addWidget(new QLabel(u("Sifra podizvora finansiranja:"), this), 1, 0);
    g->addWidget(Edit2, 1, 1);
    g->addWidget(SpeedButton2, 1, 2);
    BitBtn1 = new QPushButton(u("Prihvati"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    g->addWidget(BitBtn1, 2, 1, 1, 2, Qt::AlignRight);
    // Serves both "..." buttons: the caption chooses the code list and the target edit takes the
    // picked code. If the picker returns nothing, the edit keeps its old text.
    const auto pick = [this](const QString& caption, QLineEdit* target) {
        auto picker = codelists::NewPicker(caption);
        if (const auto picked = codelists::RunPicker(*picker, QStringLiteral("sifra")))
            target->setText(picked->code);
    };
    // The lambda holds pick by value because pick is a local of the constructor and is gone by the
    // time the button is clicked.
    connect(SpeedButton1, &QToolButton::clicked, this, [this, pick] { pick(u("Izvori finansiranja"), Edit1); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this, pick] { pick(u("Podizvori finansiranja"), Edit2); });
    connect(BitBtn1, &QPushButton::clicked, this, &TFinansiranje::BitBtn1Click);
}

// Blanks alone count as empty, but the trimming is only for the test: an accepted code stays in
// its edit exactly as typed.
void TFinansiranje::BitBtn1Click()
{
    if (Edit1->text().trimmed().isEmpty() || Edit2->text().trimmed().isEmpty()) {
        ui::interaction().information(u("Morate popuniti sva polja"));
        return;
    }
    accept();
}

TFinansiranje& Finansiranje()
{
    return MainWindowDialog<TFinansiranje>();
}

// ------------------------------------------------------------------ unpaid cheques

TNeisplaceniCekoviF::TNeisplaceniCekoviF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("UgovoriTemF"));
    setWindowTitle(u("Neisplaceni cekovi"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(u("Cekovi koji nisu predati na naplatu"), this));
    auto* s = new QHBoxLayout;
    s->addWidget(new QLabel(u("Traži:"), this));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Edit1Change relies on this order: 0 is the date, 1 the amount, and the rest index its column
    // table. A new entry has to be added in both places.
    ComboBox1->addItems({u("Datum"), u("Iznos"), u("Sifra Banke"), u("Lice"), u("SERIJSKI BROJ CEKA"),
                         u("BROJ TEKUCEG RACUNA")});
    s->addWidget(ComboBox1);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    s->addWidget(Edit1, 1);
    v->addLayout(s);
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The dialog owns this data source, while the table behind it belongs to the data module and
    // outlives the dialog.
    auto* src = new db::DataSource(BlagajnaDM()->Neplacenicek, this);
    DBGrid1->setDataSource(src);
    DBGrid1->setColumns({{u("Datum"), {}, 72},
                         {u("Iznos"), {}, 90},
                         {u("Banka"), u("Banka"), 50},
                         {u("NazivBanke"), u("Naziv banke"), 150},
                         {u("Lice"), u("Donosioc"), 150},
                         {u("SBC"), u("Serijski broj ceka"), 110},
                         {u("BTR"), u("Broj tekuceg racuna"), 120},
                         {u("Godina"), {}, 44}});
    v->addWidget(DBGrid1, 1);
    auto* b = new QHBoxLayout;
    b->addStretch();
    BitBtn8 = new QPushButton(u("Prenos"), this);
    BitBtn8->setObjectName(QStringLiteral("BitBtn8"));
    BitBtn6 = new QPushButton(u("Povratak"), this);
    BitBtn6->setObjectName(QStringLiteral("BitBtn6"));
    b->addWidget(BitBtn8);
    b->addWidget(BitBtn6);
    v->addLayout(b);
    resize(760, 420);
    connect(Edit1, &QLineEdit::textChanged, this, &TNeisplaceniCekoviF::Edit1Change);
    // Clearing a non-empty text fires textChanged, so Edit1Change drops the search made for the
    // previous column.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { Edit1->clear(); });
    connect(BitBtn8, &QPushButton::clicked, this, &TNeisplaceniCekoviF::BitBtn8Click);
    connect(BitBtn6, &QPushButton::clicked, this, &QDialog::accept);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TNeisplaceniCekoviF::BitBtn8Click);
    // The table may be open already from an earlier use, so it is read again here to show the
    // current cheques.
    db::Table& t = *BlagajnaDM()->Neplacenicek;
    if (t.active())
        t.refresh();
    else
        t.open();
}

// Runs on each change of the text and rebuilds the whole filter. The date and the amount must
// match exactly, while the text columns are compared with a star after the value.
void TNeisplaceniCekoviF::Edit1Change()
{
    db::Dataset& t = *BlagajnaDM()->Neplacenicek;
    const QString text = Edit1->text();
    const QString unpaid = QStringLiteral("[RecBla]=null");
    if (text.isEmpty()) {
        t.setFilter(unpaid);
        t.setFiltered(true);
        return;
    }
    QString cond;
    db::Params values;
    switch (ComboBox1->currentIndex()) {
    case 0: {
        // Only a text of ten characters, such as 05.03.2024, is parsed as a date. Both early
        // returns leave the previous filter in force.
        if (text.size() != 10) {
            ui::interaction().information(u("Ukucajte datum u obliku dd.mm.yyyy!"));
            return;
        }
        const std::optional<QDate> d = core::parseDate(text);
        if (!d || !d->isValid()) {
            ui::interaction().information(u("Niste dobro ukucali datum"));
            return;
        }
        cond = QStringLiteral("[Datum]=:t");
        values.insert(QStringLiteral("t"), *d);
        const QString shown = core::formatDate(*d);
        // The text is put into the standard date form when it differs. The blocker keeps this
        // setText from running Edit1Change a second time inside the first.
        if (shown != text) {
            const QSignalBlocker block(Edit1);
            Edit1->setText(shown);
        }
        break;
    }
    case 1: {
        // A text that is no amount finds nothing.
        const std::optional<double> n = core::parseNumber(text);
        cond = QStringLiteral("[Iznos]=:t");
        if (n)
            values.insert(QStringLiteral("t"), *n);
        else {
            // Replaces the amount condition with a record number of -1, so the grid does not go on
            // showing the result of the previous text.
            cond = QStringLiteral("[Record]=:t");
            values.insert(QStringLiteral("t"), -1);
        }
        break;
    }
    default: {
        // The first two places only keep the indexes in step with ComboBox1, as the date and the
        // amount are handled above. Index 4, for instance, gives SBC and the condition [SBC]=:t*.
        static const char* const columns[] = {"", "", "Banka", "Lice", "SBC", "BTR"};
        cond = QStringLiteral("[%1]=:t*").arg(QString::fromLatin1(columns[ComboBox1->currentIndex()]));
        values.insert(QStringLiteral("t"), text);
        break;
    }
    }
    // The unpaid condition comes first in each search, so a search never brings back a cheque
    // already handed over.
    t.setFilter(unpaid + QStringLiteral(" and ") + cond, values);
    t.setFiltered(true);
}

// Reached from the button and from a double click in the grid. The dialog stays open, so several
// cheques can be handed over one after another.
void TNeisplaceniCekoviF::BitBtn8Click()
{
    ui::BusyCursor busy;
    BlagajnaDM()->CollectUnpaidCheque();
}

} // namespace payments
