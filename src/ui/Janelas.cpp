/*
 * Creates and destroys the four global windows. They have no parent, so these deletes are what
 * frees them, and the pointers are null again afterwards.
 */
#include "Janelas.h"

#include "FormConfigs.h"
#include "FormConfigsModbus.h"
#include "FormMain.h"
#include "FormProgresso.h"

void CriarJanelas()
{
    frmMain = new TfrmMain;
    frmProgresso = new TfrmProgresso;
    frmConfigs = new TfrmConfigs;
    frmConfigsModbus = new TfrmConfigsModbus;
}

void DestruirJanelas()
{
    delete frmConfigsModbus;
    delete frmConfigs;
    delete frmProgresso;
    delete frmMain;
    frmConfigsModbus = nullptr;
    frmConfigs = nullptr;
    frmProgresso = nullptr;
    frmMain = nullptr;
}
