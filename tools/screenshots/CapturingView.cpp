/*
 * Each report reaches the dialog before any grab, so a picture shows what that report brought
 * about.
 */
#include "CapturingView.h"

#include "ui/FormProgresso.h"
#include "ui_FormProgresso.h"

#include <QPushButton>
#include <QTimer>

CapturingView::CapturingView(TfrmProgresso& dialog, int positionToGrab)
    : dialog_(dialog)
    , positionToGrab_(positionToGrab)
{
}

void CapturingView::MostrarStatus(const QString& texto)
{
    dialog_.MostrarStatus(texto);
}

void CapturingView::MostrarPosicao(int valor)
{
    dialog_.MostrarPosicao(valor);
    if (valor == positionToGrab_)
        atPosition_ = dialog_.grab().toImage();
}

void CapturingView::MostrarMaximo(int valor)
{
    dialog_.MostrarMaximo(valor);
}

void CapturingView::SinalizarErro()
{
    dialog_.SinalizarErro();
    atFailure_ = dialog_.grab().toImage();
    // The click waits for the event loop, so this call returns to its caller before OK is pressed.
    QTimer::singleShot(0, &dialog_, [this] { dialog_.Controles()->btnOk->click(); });
}

void CapturingView::Concluir()
{
    dialog_.Concluir();
}
