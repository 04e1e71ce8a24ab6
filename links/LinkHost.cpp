#include "links/LinkHost.h"

LinkHost::~LinkHost() = default;
