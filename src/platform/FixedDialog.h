#pragma once

class QWidget;

// A window with a fixed dialog border: the size its form gives it, a title
// bar with only the close box, centred on the desktop when first shown.
void ApplyFixedDialogBorder(QWidget* window);
