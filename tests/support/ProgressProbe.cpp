#include "ProgressProbe.h"

#include "ui/FormProgresso.h"
#include "ui_FormProgresso.h"

#include <QMetaObject>

void ProgressProbe::MostrarStatus(const QString& texto)
{
    log_.push_back("status " + texto.toStdString());
    dialog_.MostrarStatus(texto);
}

void ProgressProbe::MostrarPosicao(int valor)
{
    log_.push_back("pos " + std::to_string(valor));
    dialog_.MostrarPosicao(valor);
}

void ProgressProbe::MostrarMaximo(int valor)
{
    log_.push_back("max " + std::to_string(valor));
    dialog_.MostrarMaximo(valor);
}

void ProgressProbe::SinalizarErro()
{
    log_.push_back("erro");
    dialog_.SinalizarErro();
    auto* ui = dialog_.Controles();
    okEnabledAtError_ = ui->btnOk->isEnabled();
    statusColourAtError_ = ui->Status->palette().color(QPalette::WindowText);
    barColourAtError_ = ui->Progresso->palette().color(QPalette::Highlight);
    if (PressOkOnError)
        QMetaObject::invokeMethod(ui->btnOk, &QPushButton::click, Qt::QueuedConnection);
}

void ProgressProbe::Concluir()
{
    log_.push_back("concluir");
    dialog_.Concluir();
}

std::vector<std::string> ProgressProbe::Only(const std::string& kind) const
{
    std::vector<std::string> selected;
    for (const auto& entry : log_)
        if (entry.rfind(kind + " ", 0) == 0)
            selected.push_back(entry.substr(kind.size() + 1));
    return selected;
}
