/*
 * Asks in a modal box whose standard buttons get Portuguese captions.
 */
#include "RestartQuestion.h"

#include <QMessageBox>
#include <QPushButton>

bool AskToRestart(QWidget* owner)
{
    QMessageBox pergunta(QMessageBox::NoIcon, QStringLiteral("Confirmação"),
                         QStringLiteral("Deseja reiniciar o equipamento para aplicar as novas configurações?"),
                         QMessageBox::Yes | QMessageBox::No, owner);
    pergunta.setDefaultButton(QMessageBox::Yes);
    pergunta.button(QMessageBox::Yes)->setText(QStringLiteral("&Sim"));
    pergunta.button(QMessageBox::No)->setText(QStringLiteral("&Não"));
    // Escape and the close box count as No, because Qt takes the single No button as the escape
    // button.
    return pergunta.exec() == QMessageBox::Yes;
}
