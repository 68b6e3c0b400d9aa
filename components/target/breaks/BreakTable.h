// The breakpoints and events of the session, in their three series.
#pragma once
