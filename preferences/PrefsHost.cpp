/*
 * Defines the interface's virtual destructor out of line.
 */
#include "preferences/PrefsHost.h"

PrefsHost::~PrefsHost() = default;
