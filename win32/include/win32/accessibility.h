// The part of Active Accessibility that a window uses to describe itself: object
// ids, roles, states and the events a window raises when what it shows changes.
// The stand-in turns them into ATK objects and signals of the window's client area.
#pragma once

#include "win32/types.h"

#define WM_GETOBJECT 0x003D

#define OBJID_CLIENT ((LONG)0xFFFFFFFC)
#define CHILDID_SELF 0

#define EVENT_OBJECT_REORDER 0x8004
#define EVENT_OBJECT_FOCUS 0x8005
#define EVENT_OBJECT_STATECHANGE 0x800A
#define EVENT_OBJECT_NAMECHANGE 0x800C
#define EVENT_OBJECT_VALUECHANGE 0x800E

#define ROLE_SYSTEM_LINK 0x1E
#define ROLE_SYSTEM_STATICTEXT 0x29
#define ROLE_SYSTEM_TEXT 0x2A
#define ROLE_SYSTEM_PUSHBUTTON 0x2B
#define ROLE_SYSTEM_PROGRESSBAR 0x30

#define STATE_SYSTEM_UNAVAILABLE 0x1
#define STATE_SYSTEM_FOCUSED 0x4
#define STATE_SYSTEM_OFFSCREEN 0x10000
#define STATE_SYSTEM_FOCUSABLE 0x100000

// Tells assistive technology that an object of the window changed (idChild
// CHILDID_SELF: the window's client object itself).
void WINAPI NotifyWinEvent(DWORD event, HWND hwnd, LONG idObject, LONG idChild);
