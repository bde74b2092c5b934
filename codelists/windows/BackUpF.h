#pragma once
// The backup window: packs the data root and the program folder's protected
// tables into a new archive of the backup folder, lists, deletes and restores
// archives, into a folder of the user's choice or over the live data. The
// caption is the mode: "Pakovanje podataka", "Raspakivanje podataka" (restore
// enabled) and "Arhiviranje podataka" (the backup reminder: pack, then close).
#include <functional>
#include <QDate>
#include <QPointer>
#include <QWidget>
#include "codelists/BackupFile.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QRadioButton;
class TPrenosAnim;

namespace ui {
class PushButton;
}

class TBackUpF : public QWidget {
    Q_OBJECT
public:
    explicit TBackUpF(QWidget* parent = nullptr);
    ~TBackUpF() override;

    // "rl3bu" + ddmmyy + "_" + n + ".rlk" in the folder, n the smallest free number from 1.
    static QString ArchiveName(const QString& folder, const QDate& day);
    // The backup folder (option "Put do BackUp-a"; <program folder>/BackUp while it is empty).
    QString BackupFolder() const;
    // What is packed: the data root with every subfolder, and the program folder's database
    // (users, rights and options).
    QStringList PackMasks() const;
    // The archive selected in the list (full path), empty when none.
    QString SelectedArchive() const;

    void FormCreate();
    void RefreshList();              // the list shows the backup folder; the first archive selected
    void FileListBox1Change();       // date and time of the selected archive
    bool BitBtn1Click();             // "Arhiviranje podataka": true when the archive was completed
    void BitBtn3Click();             // "Raspakivanje podataka"
    void BitBtn4Click();             // "Brisanje označene arhive"

    // Before a restore over the live data: the databases let go of their files.
    std::function<void()> disconnectDatabases;
    // After a restore over the live data: the program ends.
    std::function<void()> endProgram;

    QLabel* Label1;
    QLabel* Label2;                  // the backup folder, live
    ui::PushButton* BitBtn1;
    ui::PushButton* BitBtn3;
    ui::PushButton* BitBtn4;
    ui::PushButton* BitBtn2;         // "Povratak"
    QListWidget* FileListBox1;
    QGroupBox* GroupBox1;
    QLabel* Label5;                  // date of the selected archive
    QLabel* Label6;                  // time of the selected archive
    QGroupBox* GroupBox2;
    QRadioButton* RadioButton1;      // "Umesto postojecih baza"
    QRadioButton* RadioButton2;      // "U poseban folder:"
    QLineEdit* Edit1;
    QProgressBar* ProgressBar1;
    QLabel* Label7;                  // where the last archive went and how big it is
    codelists::TBackupFile BackupFile1;

private:
    void applyCaption();
    void showFolder();
    bool pack();                     // the archive made is m_archive
    // What a restore wrote: "<n> fajlova iz arhive <name> (napravljene <date>) u <where>".
    QString restoredText(const QString& archive, const QString& where) const;
    void restoreOverLiveData(const QString& archive);
    // The progress window of the run, shown with the caption.
    TPrenosAnim* progressWindow(const QString& text);
    void hideProgress();
    QPointer<TPrenosAnim> m_progress;
    QString m_archive;
    int m_restored = 0;
};
