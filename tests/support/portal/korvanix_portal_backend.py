'''A desktop's portal backend for the tests, behind the real xdg-desktop-portal frontend.

Implements org.freedesktop.impl.portal.GlobalShortcuts, RemoteDesktop, ScreenCast and Access.
Every call is recorded by python3-dbusmock (GetCalls). Parameters (JSON, -p):
  refuse:   names of methods that answer 1, as a user who says no
  triggers: shortcut id -> the trigger the desktop reports (default: the preferred one)
  monitor:  [x, y, width, height] of the shared monitor (default [0, 0, 1280, 1024])
  colour:   [red, green, blue] from 0 to 1 that PickColor answers (default [1, 0.5, 0])
'''

import dbus

BUS_NAME = 'org.freedesktop.impl.portal.KorvanixTest'
MAIN_OBJ = '/org/freedesktop/portal/desktop'
MAIN_IFACE = 'org.freedesktop.impl.portal.GlobalShortcuts'
SYSTEM_BUS = False

ACCESS_IFACE = 'org.freedesktop.impl.portal.Access'
REMOTE_IFACE = 'org.freedesktop.impl.portal.RemoteDesktop'
CAST_IFACE = 'org.freedesktop.impl.portal.ScreenCast'
SHOT_IFACE = 'org.freedesktop.impl.portal.Screenshot'
SESSION_IFACE = 'org.freedesktop.impl.portal.Session'


def answer(mock, method, results):
    if method in mock.korvanix_refuse:
        return (dbus.UInt32(1), dbus.Dictionary({}, signature='sv'))
    return (dbus.UInt32(0), dbus.Dictionary(results, signature='sv'))


def create_session(mock, handle, session_handle, app_id, options):
    add_session(mock, session_handle)
    return answer(mock, 'CreateSession', {})


def bind_shortcuts(mock, handle, session_handle, shortcuts, parent_window, options):
    given = []
    for shortcut_id, properties in shortcuts:
        trigger = mock.korvanix_triggers.get(str(shortcut_id),
                                             str(properties.get('preferred_trigger', '')))
        given.append(dbus.Struct(
            (shortcut_id, dbus.Dictionary({
                'description': properties.get('description', ''),
                'trigger_description': dbus.String(trigger)}, signature='sv')),
            signature='sa{sv}'))
    return answer(mock, 'BindShortcuts',
                  {'shortcuts': dbus.Array(given, signature='(sa{sv})')})


def add_session(mock, session_handle):
    if session_handle not in mock.korvanix_sessions:
        mock.korvanix_sessions.append(session_handle)
        mock.AddObject(session_handle, SESSION_IFACE, {'version': dbus.UInt32(1)},
                       [('Close', '', '', '')])


def start_remote(mock, handle, session_handle, app_id, parent_window, options):
    x, y, width, height = mock.korvanix_monitor
    stream = dbus.Struct((dbus.UInt32(44), dbus.Dictionary({
        'position': dbus.Struct((dbus.Int32(x), dbus.Int32(y)), signature='ii'),
        'size': dbus.Struct((dbus.Int32(width), dbus.Int32(height)), signature='ii'),
        'source_type': dbus.UInt32(1)}, signature='sv')), signature='ua{sv}')
    return answer(mock, 'Start', {'devices': dbus.UInt32(3),
                                  'streams': dbus.Array([stream], signature='(ua{sv})')})


def pick_colour(mock, handle, app_id, parent_window, options):
    red, green, blue = mock.korvanix_colour
    return answer(mock, 'PickColor', {'color': dbus.Struct(
        (dbus.Double(red), dbus.Double(green), dbus.Double(blue)), signature='ddd')})


def load(mock, parameters):
    mock.korvanix_refuse = list(parameters.get('refuse', []))
    mock.korvanix_triggers = dict(parameters.get('triggers', {}))
    mock.korvanix_sessions = []
    mock.korvanix_monitor = list(parameters.get('monitor', [0, 0, 1280, 1024]))
    mock.korvanix_add_session = lambda handle: add_session(mock, handle)
    mock.korvanix_start_remote = lambda *args: start_remote(mock, *args)
    mock.korvanix_colour = list(parameters.get('colour', [1, 0.5, 0]))
    mock.korvanix_pick_colour = lambda *args: pick_colour(mock, *args)
    mock.korvanix_create_session = lambda *args: create_session(mock, *args)
    mock.korvanix_bind_shortcuts = lambda *args: bind_shortcuts(mock, *args)
    mock.AddProperties(MAIN_IFACE, {'version': dbus.UInt32(1)})
    mock.AddMethods(MAIN_IFACE, [
        ('CreateSession', 'oosa{sv}', 'ua{sv}', 'ret = self.korvanix_create_session(*args)'),
        ('BindShortcuts', 'ooa(sa{sv})sa{sv}', 'ua{sv}',
         'ret = self.korvanix_bind_shortcuts(*args)'),
        ('ListShortcuts', 'oo', 'ua{sv}', 'ret = (dbus.UInt32(0), {"shortcuts": dbus.Array([], signature="(sa{sv})")})'),
    ])
    # The frontend reads what may be shared once, as it starts.
    mock.AddProperties(REMOTE_IFACE, {'version': dbus.UInt32(1),
                                      'AvailableDeviceTypes': dbus.UInt32(3)})
    mock.AddMethods(REMOTE_IFACE, [
        ('CreateSession', 'oosa{sv}', 'ua{sv}',
         'self.korvanix_add_session(args[1]); ret = (dbus.UInt32(0), {})'),
        ('SelectDevices', 'oosa{sv}', 'ua{sv}', 'ret = (dbus.UInt32(0), {})'),
        ('Start', 'oossa{sv}', 'ua{sv}', 'ret = self.korvanix_start_remote(*args)'),
        ('NotifyPointerMotionAbsolute', 'oa{sv}udd', '', ''),
        ('NotifyPointerButton', 'oa{sv}iu', '', ''),
        ('NotifyKeyboardKeysym', 'oa{sv}iu', '', ''),
    ])
    mock.AddProperties(CAST_IFACE, {'version': dbus.UInt32(4),
                                    'AvailableSourceTypes': dbus.UInt32(1),
                                    'AvailableCursorModes': dbus.UInt32(1)})
    mock.AddMethods(CAST_IFACE, [
        ('CreateSession', 'oosa{sv}', 'ua{sv}',
         'self.korvanix_add_session(args[1]); ret = (dbus.UInt32(0), {})'),
        ('SelectSources', 'oosa{sv}', 'ua{sv}', 'ret = (dbus.UInt32(0), {})'),
        ('Start', 'oossa{sv}', 'ua{sv}', 'ret = self.korvanix_start_remote(*args)'),
    ])
    mock.AddProperties(SHOT_IFACE, {'version': dbus.UInt32(2)})
    mock.AddMethods(SHOT_IFACE, [
        ('PickColor', 'ossa{sv}', 'ua{sv}', 'ret = self.korvanix_pick_colour(*args)'),
        ('Screenshot', 'ossa{sv}', 'ua{sv}', 'ret = (dbus.UInt32(2), {})'),
    ])
    mock.AddMethods(ACCESS_IFACE, [
        ('AccessDialog', 'osssssa{sv}', 'ua{sv}', 'ret = (dbus.UInt32(0), {})'),
    ])
