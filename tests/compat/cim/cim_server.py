#!/usr/bin/python3
"""A CIM server for the tests: CIM-XML over HTTPS (DSP0200/DSP0201), written
with the Python standard library alone, so that an encoding mistake of the
client under test cannot hide on both sides.

    cim_server.py --address A --port P --cert C --key K --log L
                  [--client-ca CA] [--provider-namespace NS] [--mode M ...]

Prints "listening <port>" once it accepts connections (port 0: any free one).
HTTP Basic users: "writer" / "writer-pw" (CheckPermissions answers 5) and
"reader" / "reader-pw" (answers 0); anything else answers 401. With
--client-ca the client must show a certificate that CA signed.

Namespaces and classes:
  root/cimv2          GetClass CIM_ManagedElement; EnumerateInstances
                      VMware_UserAuthorizationService (one instance); its
                      method CheckPermissions(User string) -> uint32.
  provider namespace  GetClass Quorin_DrovexCommandService (method
                      InvokeCommandEx); its instances with LibType 0, 4, 2, 5.
  root/interop        Create/Enumerate/DeleteInstance of CIM_IndicationFilter,
                      CIM_IndicationHandlerCIMXML, CIM_IndicationSubscription
                      (a duplicate create answers CIM_ERR_ALREADY_EXISTS).
  Test_Slow           (any namespace) GetClass answers after 3 seconds.
  Test_Huge           (any namespace) GetClass answers 17 MiB of text.

Modes: no-authorization-service (no VMware_UserAuthorizationService
instance), no-invoke-command (the command service class without
InvokeCommandEx), odd-libtypes (one instance without LibType, one with 3),
invoke-fails (InvokeCommandEx returns 7), return-code=N (InvokeCommandEx
answers ReturnCode N with the simulator's answer bytes).

InvokeCommandEx(cmd string) on a command service: the base64 command record
(32-byte head + body of its kind) runs through the controller simulator
(--simulator-library, its DrovexSimProcessWire) on the edition that the
service's LibType selects; out "ReturnCode" and "cmd" (the answer, base64).
Without a simulator library the record comes back unchanged with code 0.

Indications: POST /trigger-indications (Basic auth, JSON body {"variant",
"ctrlId", "sequence", "destination", "filterName", "source"}) sends one
ExportIndication of a "Quorin_AlertIndication" to the Destination of every
handler that a subscription with a filter on Quorin_AlertIndication names
(or only to "destination", naming "filterName", when given), from the
server's own address (or "source"); answers {"statuses": [HTTP status of each send]}.
Variants: plain, case (class name in other letter case), no-description,
long-args (120-byte ArgUnion), unknown-class.

Every request is appended to the log as one JSON line:
  {"method", "namespace", "class", "user", "connection", "object"}
"""
import argparse
import base64
import ctypes
import http.client
import http.server
import json
import socketserver
import ssl
import sys
import threading
import time
import urllib.parse
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape, quoteattr

USERS = {"writer": ("writer-pw", 5), "reader": ("reader-pw", 0)}
CIMV2 = "root/cimv2"
INTEROP = "root/interop"
INDICATION_CLASSES = ("CIM_IndicationFilter", "CIM_IndicationHandlerCIMXML", "CIM_IndicationSubscription")

ERR_FAILED, ERR_INVALID_NAMESPACE, ERR_INVALID_PARAMETER = 1, 3, 4
ERR_NOT_FOUND, ERR_METHOD_NOT_AVAILABLE, ERR_ALREADY_EXISTS = 6, 16, 11


class CimError(Exception):
    def __init__(self, code, description):
        super().__init__(description)
        self.code, self.description = code, description


def message(body):
    return ('<?xml version="1.0" encoding="utf-8"?>\n<CIM CIMVERSION="2.0" DTDVERSION="2.0">'
            '<MESSAGE ID="1" PROTOCOLVERSION="1.0"><SIMPLERSP>' + body + "</SIMPLERSP></MESSAGE></CIM>")


def key_text(value):
    return '"' + value.replace("\\", "\\\\").replace('"', '\\"') + '"'


def path_text(class_name, keys):
    """The object-path text of an instance name: Class.K1="v",K2="w"."""
    return class_name + "." + ",".join(k + "=" + key_text(v) for k, v in keys)


def instance_name(class_name, keys):
    bindings = "".join('<KEYBINDING NAME=%s><KEYVALUE VALUETYPE="string">%s</KEYVALUE></KEYBINDING>'
                       % (quoteattr(k), escape(v)) for k, v in keys)
    return "<INSTANCENAME CLASSNAME=%s>%s</INSTANCENAME>" % (quoteattr(class_name), bindings)


def property_xml(name, kind, value):
    if kind == "reference":
        class_name, keys = value
        return ('<PROPERTY.REFERENCE NAME=%s><VALUE.REFERENCE>%s</VALUE.REFERENCE></PROPERTY.REFERENCE>'
                % (quoteattr(name), instance_name(class_name, keys)))
    inner = "" if value is None else "<VALUE>%s</VALUE>" % escape(str(value))
    return "<PROPERTY NAME=%s TYPE=%s>%s</PROPERTY>" % (quoteattr(name), quoteattr(kind), inner)


def export_indication(request, filter_name):
    """The ExportIndication request of one Quorin_AlertIndication."""
    variant = request.get("variant", "plain")
    class_name = {"case": "QUORIN_alertIndication", "unknown-class": "Quorin_OtherIndication"}.get(
        variant, "Quorin_AlertIndication")
    sequence = int(request.get("sequence", 1))
    args = list(range(1, 121)) if variant == "long-args" else [7, 0, 0, 0]
    properties = [
        property_xml("NonPersistent", "boolean", "false"),
        property_xml("CtrlId", "uint32", int(request.get("ctrlId", 0))),
        property_xml("IndicationIdentifier", "string", "fixture-alert-id:%d" % sequence),
        property_xml("IndicationTime", "datetime", "20000101000100.000000+000"),
        property_xml("EventID", "string", "%d" % int(request.get("eventId", 113))),
        property_xml("Locale", "uint8", 2),
        property_xml("ArgType", "uint8", 1),
        '<PROPERTY.ARRAY NAME="ArgUnion" TYPE="uint8"><VALUE.ARRAY>%s</VALUE.ARRAY></PROPERTY.ARRAY>'
        % "".join("<VALUE>%d</VALUE>" % a for a in args),
        property_xml("IndicationFilterName", "string", filter_name),
    ]
    if variant != "no-description":
        properties.append(property_xml("Description", "string", "Fixture alert %d" % sequence))
    return ('<?xml version="1.0" encoding="utf-8"?><CIM CIMVERSION="2.0" DTDVERSION="2.0"><MESSAGE ID="1" '
            'PROTOCOLVERSION="1.0"><SIMPLEEXPREQ><EXPMETHODCALL NAME="ExportIndication"><EXPPARAMVALUE '
            'NAME="NewIndication"><INSTANCE CLASSNAME=%s>%s</INSTANCE></EXPPARAMVALUE></EXPMETHODCALL>'
            '</SIMPLEEXPREQ></MESSAGE></CIM>' % (quoteattr(class_name), "".join(properties)))


class Store:
    """What the server holds; one lock for all."""

    def __init__(self, args):
        self.lock = threading.Lock()
        self.modes = set(args.mode or [])
        self.provider = args.provider_namespace
        self.interop = {name: [] for name in INDICATION_CLASSES}  # class -> [(keys, properties)]
        self.simulator = None
        if args.simulator_library:
            self.simulator = ctypes.CDLL(args.simulator_library)
            self.simulator.DrovexSimProcessWire.argtypes = [
                ctypes.c_int, ctypes.c_char_p, ctypes.c_size_t, ctypes.c_char_p, ctypes.c_size_t,
                ctypes.POINTER(ctypes.c_size_t)]

    def subscribed_destinations(self):
        """(destination, filter name) of each subscription on Quorin_AlertIndication."""
        with self.lock:
            filters = {dict(keys).get("Name"): dict((n, v) for n, _, v in props)
                       for keys, props in self.interop["CIM_IndicationFilter"]}
            handlers = {dict(keys).get("Name"): dict((n, v) for n, _, v in props)
                        for keys, props in self.interop["CIM_IndicationHandlerCIMXML"]}
            subscriptions = [dict(keys) for keys, _ in self.interop["CIM_IndicationSubscription"]]
        found = []
        for subscription in subscriptions:
            filter_name = next((n for n in filters if n and '"%s"' % n in subscription.get("Filter", "")), None)
            handler_name = next((n for n in handlers if n and '"%s"' % n in subscription.get("Handler", "")), None)
            if filter_name is None or handler_name is None:
                continue
            if "quorin_alertindication" not in (filters[filter_name].get("Query") or "").lower():
                continue
            found.append((handlers[handler_name].get("Destination"), filter_name))
        return found

    def send_indications(self, request, source):
        source = request.get("source", source)
        targets = self.subscribed_destinations()
        if request.get("destination"):
            targets = [(request["destination"], request.get("filterName", ""))]
        statuses = []
        for destination, filter_name in targets:
            body = export_indication(request, filter_name).encode("utf-8")
            url = urllib.parse.urlparse(destination)
            try:
                connection = http.client.HTTPConnection(url.hostname, url.port or 80, timeout=60,
                                                        source_address=(source, 0))
                connection.request("POST", url.path or "/", body, {
                    "Content-Type": "application/xml; charset=utf-8", "CIMExport": "MethodRequest",
                    "CIMExportMethod": "ExportIndication", "CIMProtocolVersion": "1.0"})
                statuses.append(connection.getresponse().status)
                connection.close()
            except OSError as error:
                print("indication not sent:", error, file=sys.stderr, flush=True)
                statuses.append(0)
        return statuses

    def lib_types(self):
        return [0, None, 3, 5] if "odd-libtypes" in self.modes else [0, 4, 2, 5]

    def run_command(self, lib_type, request):
        """(return code, answer bytes) of a serialised command record."""
        if self.simulator is None:
            return 0, request
        edition = {0: 0, 5: 1, 4: 2, 2: 3}.get(lib_type, -1)
        answer = ctypes.create_string_buffer(len(request) + 65536)
        size = ctypes.c_size_t(0)
        with self.lock:
            code = self.simulator.DrovexSimProcessWire(edition, request, len(request), answer, len(answer),
                                                       ctypes.byref(size))
        return code, answer.raw[:size.value] if size.value else request

    def command_services(self):
        services = []
        for index, lib_type in enumerate(self.lib_types()):
            keys = [("CreationClassName", "Quorin_DrovexCommandService"), ("Name", "service%d" % index)]
            props = [] if lib_type is None else [("LibType", "uint32", lib_type)]
            services.append(("Quorin_DrovexCommandService", keys, props + [("Name", "string", "service%d" % index)]))
        return services


def flag(call, name):
    for param in call.findall("IPARAMVALUE"):
        if param.get("NAME") == name:
            value = param.find("VALUE")
            return value is not None and value.text == "TRUE"
    return None


def iparam(call, name):
    for param in call.findall("IPARAMVALUE"):
        if param.get("NAME") == name:
            return param
    raise CimError(ERR_INVALID_PARAMETER, "missing parameter " + name)


def namespace_of(call_path):
    return "/".join(n.get("NAME") for n in call_path.findall("NAMESPACE"))


def keys_of(instance_name_element):
    keys = []
    for binding in instance_name_element.findall("KEYBINDING"):
        value = binding.find("KEYVALUE")
        if value is not None:
            keys.append((binding.get("NAME"), value.text or ""))
        else:
            reference = binding.find("VALUE.REFERENCE/INSTANCENAME")
            keys.append((binding.get("NAME"), path_text(reference.get("CLASSNAME"), keys_of(reference))))
    return keys


def read_value(holder):
    if holder.find("VALUE.REFERENCE") is not None:
        ref = holder.find("VALUE.REFERENCE/INSTANCENAME")
        return ("reference", (ref.get("CLASSNAME"), keys_of(ref)))
    value = holder.find("VALUE")
    return (holder.get("TYPE") or holder.get("PARAMTYPE") or "string", None if value is None else (value.text or ""))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "TestCIMServer/1.0"

    def log_message(self, *args):
        pass

    def record(self, method, namespace, class_name, user, obj="", **extra):
        entry = {"method": method, "namespace": namespace, "class": class_name, "user": user,
                 "connection": "%s:%d" % self.client_address[:2], "object": obj}
        entry.update(extra)
        with open(self.server.args.log, "a") as log:
            log.write(json.dumps(entry) + "\n")

    def answer(self, status, body=b"", headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        if body:
            self.send_header("Content-Type", "application/xml; charset=utf-8")
        self.end_headers()
        self.wfile.write(body)

    def user(self):
        header = self.headers.get("Authorization", "")
        if not header.startswith("Basic "):
            return None
        try:
            name, _, password = base64.b64decode(header[6:]).decode("utf-8").partition(":")
        except Exception:
            return None
        known = USERS.get(name)
        return name if known and known[0] == password else None

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        user = self.user()
        if user is None:
            self.record("refused", "", "", "")
            self.answer(401, headers=[("WWW-Authenticate", 'Basic realm="cimom"')])
            return
        if self.path == "/trigger-indications":
            statuses = self.server.store.send_indications(json.loads(body or b"{}"), self.server.args.address)
            self.answer(200, json.dumps({"statuses": statuses}).encode("utf-8"))
            return
        if self.path != "/cimom" or self.headers.get("CIMOperation") != "MethodCall":
            self.answer(400, headers=[("CIMError", "request-not-valid")])
            return
        if b'NAME="Test_Huge"' in body:
            self.record("GetClass", "", "Test_Huge", user)
            self.answer(200, b" " * (17 * 1024 * 1024))
            return
        try:
            root = ET.fromstring(body)
            simple = root.find("MESSAGE/SIMPLEREQ")
            call = simple.find("IMETHODCALL")
            if call is not None:
                reply = self.intrinsic(call, user)
            else:
                reply = self.extrinsic(simple.find("METHODCALL"), user)
        except CimError as error:
            reply = self.error_reply(error)
        except Exception as error:  # a request the fixture cannot read
            print("bad request:", error, file=sys.stderr, flush=True)
            self.answer(400, headers=[("CIMError", "request-not-well-formed")])
            return
        self.answer(200, message(reply).encode("utf-8"))

    def error_reply(self, error):
        element = self.current_response
        return '<%s NAME=%s><ERROR CODE="%d" DESCRIPTION=%s/></%s>' % (
            element[0], quoteattr(element[1]), error.code, quoteattr(error.description), element[0])

    def check_headers(self, method, obj):
        if urllib.parse.unquote(self.headers.get("CIMMethod", "")) != method:
            raise CimError(ERR_FAILED, "CIMMethod header does not name " + method)
        if urllib.parse.unquote(self.headers.get("CIMObject", "")) != obj:
            raise CimError(ERR_FAILED, "CIMObject header does not name " + obj)

    def intrinsic(self, call, user):
        method = call.get("NAME")
        self.current_response = ("IMETHODRESPONSE", method)
        namespace = namespace_of(call.find("LOCALNAMESPACEPATH"))
        class_name = ""
        if method in ("GetClass", "EnumerateInstances"):
            class_name = iparam(call, "ClassName").find("CLASSNAME").get("NAME")
        elif method == "CreateInstance":
            class_name = iparam(call, "NewInstance").find("INSTANCE").get("CLASSNAME")
        elif method == "DeleteInstance":
            class_name = iparam(call, "InstanceName").find("INSTANCENAME").get("CLASSNAME")
        self.record(method, namespace, class_name, user)
        self.check_headers(method, namespace)
        store = self.server.store
        if namespace not in (CIMV2, INTEROP, store.provider):
            raise CimError(ERR_INVALID_NAMESPACE, "no namespace " + namespace)
        body = getattr(self, "op_" + method, None)
        if body is None:
            raise CimError(ERR_FAILED, "operation not served: " + method)
        result = body(call, namespace, class_name)
        inner = "" if result is None else "<IRETURNVALUE>%s</IRETURNVALUE>" % result
        return '<IMETHODRESPONSE NAME=%s>%s</IMETHODRESPONSE>' % (quoteattr(method), inner)

    def op_GetClass(self, call, namespace, class_name):
        store = self.server.store
        if class_name == "Test_Slow":
            time.sleep(3)
        methods = []
        if namespace == CIMV2 and class_name == "CIM_ManagedElement":
            pass
        elif namespace == CIMV2 and class_name == "VMware_UserAuthorizationService":
            methods = ["CheckPermissions"]
        elif namespace == store.provider and class_name == "Quorin_DrovexCommandService":
            methods = [] if "no-invoke-command" in store.modes else ["InvokeCommandEx"]
        elif class_name != "Test_Slow":
            raise CimError(ERR_NOT_FOUND, "no class " + class_name)
        text = "".join('<METHOD NAME=%s TYPE="uint32"/>' % quoteattr(m) for m in methods)
        return '<CLASS NAME=%s><PROPERTY NAME="Caption" TYPE="string"/>%s</CLASS>' % (quoteattr(class_name), text)

    def named_instances(self, instances):
        out = []
        for class_name, keys, props in instances:
            properties = "".join(
                "<PROPERTY.REFERENCE NAME=%s><VALUE.REFERENCE>%s</VALUE.REFERENCE></PROPERTY.REFERENCE>"
                % (quoteattr(n), instance_name(*v)) if k == "reference" else property_xml(n, k, v)
                for n, k, v in props)
            out.append("<VALUE.NAMEDINSTANCE>%s<INSTANCE CLASSNAME=%s>%s</INSTANCE></VALUE.NAMEDINSTANCE>"
                       % (instance_name(class_name, keys), quoteattr(class_name), properties))
        return "".join(out)

    def op_EnumerateInstances(self, call, namespace, class_name):
        store = self.server.store
        if namespace == CIMV2 and class_name == "VMware_UserAuthorizationService":
            if "no-authorization-service" in store.modes:
                return ""
            keys = [("CreationClassName", class_name), ("Name", "auth & <permissions>")]
            return self.named_instances([(class_name, keys, [("Name", "string", "auth & <permissions>")])])
        if namespace == store.provider and class_name == "Quorin_DrovexCommandService":
            return self.named_instances(store.command_services())
        if namespace == INTEROP and class_name in INDICATION_CLASSES:
            with store.lock:
                held = list(store.interop[class_name])
            return self.named_instances([(class_name, keys, props) for keys, props in held])
        raise CimError(ERR_NOT_FOUND, "no instances of " + class_name)

    def op_CreateInstance(self, call, namespace, class_name):
        store = self.server.store
        if namespace != INTEROP or class_name not in INDICATION_CLASSES:
            raise CimError(ERR_NOT_FOUND, "cannot create " + class_name)
        instance = iparam(call, "NewInstance").find("INSTANCE")
        props = []
        for element in list(instance):
            kind, value = read_value(element)
            props.append((element.get("NAME"), "reference" if element.tag == "PROPERTY.REFERENCE" else kind, value))
        values = {n: v for n, _, v in props}
        if class_name == "CIM_IndicationSubscription":
            if "Filter" not in values or "Handler" not in values:
                raise CimError(ERR_INVALID_PARAMETER, "subscription without Filter and Handler")
            keys = [("Filter", path_text(*values["Filter"])), ("Handler", path_text(*values["Handler"]))]
        else:
            if not values.get("Name"):
                raise CimError(ERR_INVALID_PARAMETER, "no Name")
            keys = [("SystemCreationClassName", values.get("SystemCreationClassName") or ""),
                    ("SystemName", "cim-fixture"), ("CreationClassName", class_name), ("Name", values["Name"])]
        with store.lock:
            if any(held_keys == keys for held_keys, _ in store.interop[class_name]):
                raise CimError(ERR_ALREADY_EXISTS, "the instance already exists")
            store.interop[class_name].append((keys, props))
        return instance_name(class_name, keys)

    def op_DeleteInstance(self, call, namespace, class_name):
        store = self.server.store
        keys = keys_of(iparam(call, "InstanceName").find("INSTANCENAME"))
        with store.lock:
            held = store.interop.get(class_name, []) if namespace == INTEROP else []
            for index, (held_keys, _) in enumerate(held):
                if sorted(held_keys) == sorted(keys):
                    del held[index]
                    return None
        raise CimError(ERR_NOT_FOUND, "no such instance")

    def extrinsic(self, call, user):
        method = call.get("NAME")
        self.current_response = ("METHODRESPONSE", method)
        local = call.find("LOCALINSTANCEPATH")
        namespace = namespace_of(local.find("LOCALNAMESPACEPATH"))
        target = local.find("INSTANCENAME")
        obj = namespace + ":" + path_text(target.get("CLASSNAME"), keys_of(target))
        self.record(method, namespace, target.get("CLASSNAME"), user, obj)
        self.check_headers(method, obj)
        params = {p.get("NAME"): read_value(p) for p in call.findall("PARAMVALUE")}
        if (namespace, target.get("CLASSNAME"), method) == (CIMV2, "VMware_UserAuthorizationService",
                                                             "CheckPermissions"):
            if "no-authorization-service" in self.server.store.modes:
                raise CimError(ERR_NOT_FOUND, "no authorization service")
            checked = params.get("User", ("string", None))[1]
            answer = USERS[checked][1] if checked == user else 0
            return ('<METHODRESPONSE NAME="CheckPermissions"><RETURNVALUE PARAMTYPE="uint32"><VALUE>%d</VALUE>'
                    '</RETURNVALUE></METHODRESPONSE>' % answer)
        if (namespace, target.get("CLASSNAME"), method) == (self.server.store.provider, "Quorin_DrovexCommandService",
                                                             "InvokeCommandEx"):
            return self.invoke_command(params, dict(keys_of(target)))
        raise CimError(ERR_METHOD_NOT_AVAILABLE, "method not available: " + method)

    def invoke_command(self, params, keys):
        store = self.server.store
        if "no-invoke-command" in store.modes:
            raise CimError(ERR_METHOD_NOT_AVAILABLE, "method not available: InvokeCommandEx")
        name = keys.get("Name", "")
        index = int(name[len("service"):]) if name.startswith("service") else -1
        lib_types = store.lib_types()
        lib_type = lib_types[index] if 0 <= index < len(lib_types) else None
        text = params.get("cmd", ("string", None))[1] or ""
        request = base64.b64decode(text)
        self.record("InvokeCommandEx.cmd", store.provider, "Quorin_DrovexCommandService", "", name,
                    libType=str(lib_type), cmd=text)
        if "invoke-fails" in store.modes:
            return ('<METHODRESPONSE NAME="InvokeCommandEx"><RETURNVALUE PARAMTYPE="uint32"><VALUE>7</VALUE>'
                    '</RETURNVALUE></METHODRESPONSE>')
        code, answer = store.run_command(lib_type, request)
        for mode in store.modes:
            if mode.startswith("return-code="):
                code = int(mode.split("=", 1)[1])
        return ('<METHODRESPONSE NAME="InvokeCommandEx"><RETURNVALUE PARAMTYPE="uint32"><VALUE>0</VALUE>'
                '</RETURNVALUE><PARAMVALUE NAME="ReturnCode" PARAMTYPE="uint32"><VALUE>%d</VALUE></PARAMVALUE>'
                '<PARAMVALUE NAME="cmd" PARAMTYPE="string"><VALUE>%s</VALUE></PARAMVALUE></METHODRESPONSE>'
                % (code, base64.b64encode(answer).decode("ascii")))


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--address", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--client-ca")
    parser.add_argument("--log", required=True)
    parser.add_argument("--provider-namespace", default="root/veltraxbk13")
    parser.add_argument("--mode", action="append")
    parser.add_argument("--simulator-library")
    args = parser.parse_args()

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    if args.client_ca:
        context.verify_mode = ssl.CERT_REQUIRED
        context.load_verify_locations(args.client_ca)
    server = Server((args.address, args.port), Handler)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    server.args = args
    server.store = Store(args)
    print("listening %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
