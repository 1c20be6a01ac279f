#!/usr/bin/python3
"""Runs one command on the session bus that dbus-run-session started, with
mock desktop services on it: a notification server (python3-dbusmock's
notification_daemon template, its calls logged to a file) and the desktop
portal's Settings interface answering the colour scheme.

    dbus-run-session -- session_bus.py [--notifications LOG]
        [--color-scheme N [--old-portal]] -- COMMAND...

Exits with the command's status (128 + the signal when a signal ended it).
The waits below are only a stop for a command or mock that hangs: they are
far longer than any of them takes on a loaded machine.
"""
import argparse
import os
import subprocess
import sys
import time

import dbus

PORTAL_NAME = 'org.freedesktop.portal.Desktop'
PORTAL_PATH = '/org/freedesktop/portal/desktop'
SETTINGS_INTERFACE = 'org.freedesktop.portal.Settings'


def wait_for_name(bus, name, mock):
    deadline = time.monotonic() + 120
    while not bus.name_has_owner(name):
        if mock.poll() is not None or time.monotonic() > deadline:
            sys.exit(f'session_bus.py: the mock for {name} did not start')
        time.sleep(0.02)


def start_mock(bus, name, arguments):
    mock = subprocess.Popen([sys.executable, '-m', 'dbusmock', '--session'] + arguments,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for_name(bus, name, mock)
    return mock


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--notifications', metavar='LOG')
    parser.add_argument('--color-scheme', type=int)
    parser.add_argument('--old-portal', action='store_true',
                        help='offer only Read, as version 1 of the interface did')
    parser.add_argument('command', nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ['--'] else args.command

    bus = dbus.SessionBus()
    mocks = []
    try:
        if args.notifications:
            mocks.append(start_mock(bus, 'org.freedesktop.Notifications',
                                    ['-t', 'notification_daemon', '-l', args.notifications]))
        if args.color_scheme is not None:
            mocks.append(start_mock(bus, PORTAL_NAME, [PORTAL_NAME, PORTAL_PATH, SETTINGS_INTERFACE]))
            control = dbus.Interface(bus.get_object(PORTAL_NAME, PORTAL_PATH), 'org.freedesktop.DBus.Mock')
            answer = (f"if args[0] != 'org.freedesktop.appearance' or args[1] != 'color-scheme':\n"
                      f"    raise dbus.exceptions.DBusException('not found', name='org.freedesktop.portal.Error.NotFound')\n")
            if args.old_portal:
                # Read wraps the value in one more variant.
                control.AddMethod(SETTINGS_INTERFACE, 'Read', 'ss', 'v',
                                  answer + f'ret = dbus.UInt32({args.color_scheme}, variant_level=2)')
            else:
                control.AddMethod(SETTINGS_INTERFACE, 'ReadOne', 'ss', 'v',
                                  answer + f'ret = dbus.UInt32({args.color_scheme})')

        status = subprocess.Popen(command).wait(timeout=600)
    finally:
        for mock in mocks:
            mock.terminate()
            mock.wait()
    sys.exit(128 - status if status < 0 else status)


if __name__ == '__main__':
    main()
