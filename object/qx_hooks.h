// The type-specific hooks that the catalogue's descriptors refer to.
#pragma once

#include "object/qx_def.h"

// obj-list: the bag node type; all seven hooks.
extern const QxHooks qx_hooks_list;
// obj-cmdrsp: set passes names the envelope lacks on to its objptr.
extern const QxHooks qx_hooks_cmdrsp;
// obj-thumb: all seven; the thumbnail block is copied whole.
extern const QxHooks qx_hooks_thumb;
// obj-env: get and set route names to the envelope's parts. The objects
// given to set as "file", "body", "recipient" and "sender" are taken over
// when the set succeeds.
extern const QxHooks qx_hooks_env;
// obj-faxreq: get falls back to the local tags of its ltags list.
extern const QxHooks qx_hooks_faxreq;
