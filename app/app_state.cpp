// The one process-wide application record.
#include "app/app_state.h"

TAppState AppState;
