'''A portal frontend's RemoteDesktop and ScreenCast, standing in for xdg-desktop-portal where
the real one cannot serve (Debian 12's RemoteDesktop is version 1; persistence needs 2).

Every call is recorded by python3-dbusmock (GetCalls). Parameters (JSON, -p):
  version:      RemoteDesktop's version (default 2)
  token:        the restore_token Start answers, any JSON value (default: none)
  refuse_token: when true, a Start after a SelectDevices with a restore_token answers 2
  refuse:       names of methods that answer 1, as a user who says no
  fail:         names of methods that answer 2
'''

import dbus
import dbus.service
from gi.repository import GLib

BUS_NAME = 'org.freedesktop.portal.Desktop'
MAIN_OBJ = '/org/freedesktop/portal/desktop'
MAIN_IFACE = 'org.freedesktop.portal.RemoteDesktop'
SYSTEM_BUS = False

CAST_IFACE = 'org.freedesktop.portal.ScreenCast'
REQUEST_IFACE = 'org.freedesktop.portal.Request'
SESSION_IFACE = 'org.freedesktop.portal.Session'


def respond(mock, sender, options, method, results):
    '''Answers on the request path a client expects, after the call has returned.'''
    name = str(sender)[1:].replace('.', '_')
    path = f'/org/freedesktop/portal/desktop/request/{name}/{options["handle_token"]}'
    code = 0
    if method in mock.korvanix_refuse:
        code, results = 1, {}
    elif method in mock.korvanix_fail:
        code, results = 2, {}

    def emit():
        mock.EmitSignalDetailed(REQUEST_IFACE, 'Response', 'ua{sv}',
                                [dbus.UInt32(code), dbus.Dictionary(results, signature='sv')],
                                {'path': path})
        return False
    GLib.idle_add(emit)
    return dbus.ObjectPath(path)


@dbus.service.method(MAIN_IFACE, in_signature='a{sv}', out_signature='o',
                     sender_keyword='sender')
def CreateSession(self, options, sender=None):
    name = str(sender)[1:].replace('.', '_')
    session = f'/org/freedesktop/portal/desktop/session/{name}/{options["session_handle_token"]}'
    self.AddObject(session, SESSION_IFACE, {}, [('Close', '', '', '')])
    return respond(self, sender, options, 'CreateSession',
                   {'session_handle': dbus.String(session)})


@dbus.service.method(MAIN_IFACE, in_signature='oa{sv}', out_signature='o',
                     sender_keyword='sender')
def SelectDevices(self, session, options, sender=None):
    self.korvanix_tokens[str(session)] = 'restore_token' in options
    return respond(self, sender, options, 'SelectDevices', {})


@dbus.service.method(CAST_IFACE, in_signature='oa{sv}', out_signature='o',
                     sender_keyword='sender')
def SelectSources(self, session, options, sender=None):
    return respond(self, sender, options, 'SelectSources', {})


@dbus.service.method(MAIN_IFACE, in_signature='osa{sv}', out_signature='o',
                     sender_keyword='sender')
def Start(self, session, parent_window, options, sender=None):
    if self.korvanix_refuse_token and self.korvanix_tokens.get(str(session)):
        return respond(self, sender, options, 'Start-refused-token', {})
    stream = dbus.Struct((dbus.UInt32(44), dbus.Dictionary({
        'position': dbus.Struct((dbus.Int32(0), dbus.Int32(0)), signature='ii'),
        'size': dbus.Struct((dbus.Int32(1280), dbus.Int32(1024)), signature='ii')},
        signature='sv')), signature='ua{sv}')
    results = {'devices': dbus.UInt32(3), 'streams': dbus.Array([stream], signature='(ua{sv})')}
    if self.korvanix_token is not None:
        results['restore_token'] = self.korvanix_token
    return respond(self, sender, options, 'Start', results)


def load(mock, parameters):
    mock.korvanix_token = parameters.get('token')
    mock.korvanix_refuse_token = bool(parameters.get('refuse_token', False))
    mock.korvanix_refuse = list(parameters.get('refuse', []))
    # A refused token fails its Start as the frontend does: response 2.
    mock.korvanix_fail = list(parameters.get('fail', [])) + ['Start-refused-token']
    mock.korvanix_tokens = {}
    mock.AddProperties(MAIN_IFACE, {'version': dbus.UInt32(parameters.get('version', 2)),
                                    'AvailableDeviceTypes': dbus.UInt32(3)})
    mock.AddProperties(CAST_IFACE, {'version': dbus.UInt32(4),
                                    'AvailableSourceTypes': dbus.UInt32(1)})
    mock.AddMethods(MAIN_IFACE, [
        ('NotifyPointerMotionAbsolute', 'oa{sv}udd', '', ''),
        ('NotifyPointerButton', 'oa{sv}iu', '', ''),
        ('NotifyKeyboardKeysym', 'oa{sv}iu', '', ''),
    ])
