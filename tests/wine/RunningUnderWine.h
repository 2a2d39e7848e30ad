#pragma once

// Whether this Windows program runs under Wine rather than on Windows: Wine's
// ntdll exports wine_get_version, Windows' does not.
bool RunningUnderWine();
