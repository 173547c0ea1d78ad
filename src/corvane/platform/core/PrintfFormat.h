#pragma once

// Lets the compiler check the arguments of our printf- and scanf-style
// functions against their format texts. Kept apart from the log and the text
// tools so that each can use it without including the other.
#define VESK_PRINTF_FORMAT(formatIndex, firstArgument) __attribute__((format(printf, formatIndex, firstArgument)))
#define VESK_SCANF_FORMAT(formatIndex, firstArgument) __attribute__((format(scanf, formatIndex, firstArgument)))
