#pragma once

class QWidget;

// The windows' question after a save, in a message box owned by the
// window that wrote: "Deseja reiniciar o equipamento para aplicar as novas
// configurações?", Yes and No only, no icon, Yes the default. Whether the
// answer was Yes.
bool AskToRestart(QWidget* owner);
