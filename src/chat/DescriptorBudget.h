#pragma once

// The share of the process's file descriptors that the chat host may spend on connections. The
// rest of the suite (files, dialogs, sounds, the threads of name lookups) keeps a reserve, so a
// crowded chat is refused newcomers long before anything else runs out.
namespace DescriptorBudget {
/// Raises the soft limit on open descriptors to the hard limit; returns the limit in force.
long raiseToHardLimit();
/// Descriptors the process holds open now.
int openNow();
/// Connections the chat may hold: the limit less what is open now and the reserve.
int connectionCap();
} // namespace DescriptorBudget
