#pragma once

// The look the windows were laid out for: Tahoma where a Tahoma font is
// installed (registered from its file when fontconfig does not know it), and
// the Fusion style, on which the progress bar takes its palette's colour.
void ApplyApplicationLook();
