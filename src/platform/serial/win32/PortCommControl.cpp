/*
 * Answers the direction control's requests with the Win32 comm calls on a borrowed handle.
 */
#include "PortCommControl.h"

bool PortCommControl::GetState(DCB& dcb)
{
    dcb.DCBlength = sizeof dcb;
    return GetCommState(port_, &dcb) != FALSE;
}

bool PortCommControl::SetState(const DCB& dcb)
{
    // SetCommState takes a non-const pointer.
    DCB copy = dcb;
    return SetCommState(port_, &copy) != FALSE;
}

bool PortCommControl::SetRts(bool on)
{
    return EscapeCommFunction(port_, on ? SETRTS : CLRRTS) != FALSE;
}
