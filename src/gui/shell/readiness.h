#pragma once

// Tells a service manager that the program has started, as systemd's
// sd_notify does: "READY=1" as one datagram to the local socket named by
// NOTIFY_SOCKET (a leading "@" names an abstract socket). Nothing happens
// when the variable is not set; a socket that cannot be reached is ignored.
// The tests start the program under a socket of their own and wait for it.
void NotifyReady();
