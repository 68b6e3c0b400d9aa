// The disassembly's rows as the windows show them.
#pragma once
