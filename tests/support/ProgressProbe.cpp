/*
 * Logs each report before forwarding it to the dialog, and at an error records the dialog's look.
 */
#include "ProgressProbe.h"

#include "ui/FormProgresso.h"
#include "ui_FormProgresso.h"

#include <QMetaObject>

void ProgressProbe::MostrarStatus(const QString& texto)
{
    log_.Add("status " + texto.toStdString());
    dialog_.MostrarStatus(texto);
}

void ProgressProbe::MostrarPosicao(int valor)
{
    log_.Add("pos " + std::to_string(valor));
    dialog_.MostrarPosicao(valor);
}

void ProgressProbe::MostrarMaximo(int valor)
{
    log_.Add("max " + std::to_string(valor));
    dialog_.MostrarMaximo(valor);
}

void ProgressProbe::SinalizarErro()
{
    log_.Add("erro");
    // The dialog reacts first, so the values below show its error state.
    dialog_.SinalizarErro();
    auto* ui = dialog_.Controles();
    okEnabledAtError_ = ui->btnOk->isEnabled();
    statusColourAtError_ = ui->Status->palette().color(QPalette::WindowText);
    barColourAtError_ = ui->Progresso->palette().color(QPalette::Highlight);
    // Queued, so the click comes from the event loop after this report has returned rather than in
    // the middle of it.
    QMetaObject::invokeMethod(ui->btnOk, &QPushButton::click, Qt::QueuedConnection);
}

void ProgressProbe::Concluir()
{
    log_.Add("concluir");
    dialog_.Concluir();
}
