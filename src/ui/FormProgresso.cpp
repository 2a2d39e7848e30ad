/*
 * Turns a worker's reports into a status text, a bar and an OK button. One window serves every
 * run, so ShowModal first resets what the last run left. The run then ends through Concluir with
 * mrOk, or SinalizarErro enables OK and the window waits for the user.
 */
#include "FormProgresso.h"

#include "ui/widgets/FixedDialog.h"
#include "ui_FormProgresso.h"

#include <QKeyEvent>
#include <QStyle>

TfrmProgresso* frmProgresso = nullptr;

namespace {

QPalette Vermelho(QPalette palette)
{
    palette.setColor(QPalette::WindowText, Qt::red);
    palette.setColor(QPalette::Highlight, Qt::red);
    return palette;
}

}

TfrmProgresso::TfrmProgresso(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TfrmProgresso>())
{
    ui->setupUi(this);
    ApplyFixedDialogBorder(this);
    ui->btnOk->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    connect(ui->btnOk, &QPushButton::clicked, this, &TfrmProgresso::reject);
}

TfrmProgresso::~TfrmProgresso() = default;

ModalResult TfrmProgresso::ShowModal()
{
    FormShow();
    setResult(mrNone);
    // Any result other than mrOk counts as cancelled.
    return exec() == mrOk ? mrOk : mrCancel;
}

void TfrmProgresso::FormShow()
{
    ui->Progresso->setValue(0);
    ui->btnOk->setEnabled(false);
    // An empty palette drops the red of a failed run, and the widgets inherit their colours again.
    ui->Status->setPalette(QPalette());
    ui->Progresso->setPalette(QPalette());
}

void TfrmProgresso::MostrarStatus(const QString& texto)
{
    ui->Status->setText(texto);
}

void TfrmProgresso::MostrarPosicao(int valor)
{
    ui->Progresso->setValue(valor);
}

void TfrmProgresso::MostrarMaximo(int valor)
{
    ui->Progresso->setMaximum(valor);
}

void TfrmProgresso::SinalizarErro()
{
    ui->btnOk->setEnabled(true);
    ui->Status->setPalette(Vermelho(ui->Status->palette()));
    ui->Progresso->setPalette(Vermelho(ui->Progresso->palette()));
}

void TfrmProgresso::Concluir()
{
    done(mrOk);
}

void TfrmProgresso::reject()
{
    // The OK button leads here as well: it is enabled only after a failure, while success closes
    // through Concluir.
    done(mrCancel);
}

void TfrmProgresso::keyPressEvent(QKeyEvent* event)
{
    // Escape is the OK button's key, and does nothing while OK is disabled.
    if (event->key() == Qt::Key_Escape) {
        if (ui->btnOk->isEnabled())
            ui->btnOk->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
