#pragma once

#include <QString>

// What a worker reports to; every operation runs on the user-interface thread.
class VisaoProgresso {
public:
    virtual void MostrarStatus(const QString& texto) = 0;
    virtual void MostrarPosicao(int valor) = 0;
    virtual void MostrarMaximo(int valor) = 0;
    // Failure: shown in red; the view stays until the user closes it.
    virtual void SinalizarErro() = 0;
    // Success: the view closes with mrOk.
    virtual void Concluir() = 0;

protected:
    ~VisaoProgresso() = default;
};
