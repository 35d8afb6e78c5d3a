// The run time, all of it.
#pragma once

#include "platform/rt/dates.h"
#include "platform/rt/encoding.h"
#include "platform/rt/files.h"
#include "platform/rt/numeric.h"
#include "platform/rt/profile.h"
#include "platform/rt/rterror.h"
#include "platform/rt/table.h"
#include "platform/rt/text.h"
#include "platform/rt/value.h"
