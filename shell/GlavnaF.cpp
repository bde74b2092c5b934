/*
 * Builds the main window, with an MDI area as its central widget.
 */
#include "shell/GlavnaF.h"
#include <QMdiArea>

TGlavnaF::TGlavnaF(QWidget* parent) : QMainWindow(parent), m_mdi(new QMdiArea(this))
{
    setObjectName(QStringLiteral("GlavnaF"));
    setWindowTitle(QStringLiteral("Velmora Rulendo 3"));
    setMinimumSize(800, 578);
    setCentralWidget(m_mdi);
}
