// The CIM-XML codec against hand-written DSP0201 samples: the requests as the
// client must write them, and replies of every kind the client reads,
// including malformed, truncated and hostile ones.
#include "compat/cim/CimException.h"
#include "compat/cim/CimReplyDecoding.h"
#include "compat/cim/CimRequestEncoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace cim;

// The request tests compare the complete text, so the declaration, the line break after it, the
// attribute order and the message ID 1 are all part of what the encoder must produce. TAIL
// likewise includes the final newline.
const std::string HEAD =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<CIM CIMVERSION=\"2.0\" DTDVERSION=\"2.0\"><MESSAGE ID=\"1\" PROTOCOLVERSION=\"1.0\">"
    "<SIMPLEREQ>";
const std::string TAIL = "</SIMPLEREQ></MESSAGE></CIM>\n";

// Wraps a body in the response envelope. Method call answers are passed in directly as
// METHODRESPONSE, while answers to intrinsic operations go through imethod.
std::string reply(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><CIM CIMVERSION=\"2.0\" DTDVERSION=\"2.0\">"
           "<MESSAGE ID=\"1\" PROTOCOLVERSION=\"1.0\"><SIMPLERSP>" +
           body + "</SIMPLERSP></MESSAGE></CIM>";
}

// The name is a parameter so that a test can also answer with the name of a different operation.
std::string imethod(const std::string& name, const std::string& inner)
{
    return reply("<IMETHODRESPONSE NAME=\"" + name + "\">" + inner + "</IMETHODRESPONSE>");
}

// A GetClass answer whose CLASS lies under 5000 nested elements.
std::string deeplyNested()
{
    // The tags are balanced and the CLASS is valid by itself, so the document is well formed XML
    // apart from its depth.
    std::string open;
    std::string close;
    for (int i = 0; i < 5000; ++i) {
        open += "<a>";
        close += "</a>";
    }
    return imethod("GetClass", "<IRETURNVALUE>" + open + "<CLASS NAME=\"A\"/>" + close + "</IRETURNVALUE>");
}

// One string key and one numeric key, because the two differ in text form: the string is quoted
// and the number is not.
CimObjectPath filterPath()
{
    CimObjectPath path;
    path.className = "CIM_IndicationFilter";
    path.keys.push_back({"Name", "10.0.0.5_ORVIK_10.0.0.1", "string", {}});
    path.keys.push_back({"Count", "3", "numeric", {}});
    return path;
}

TEST(CimRequests, IntrinsicCallsCarryNamespaceClassAndFlagsInOrder)
{
    // Just one flag is set, so the FALSE values below also pin the defaults of the others.
    ReadFlags flags;
    flags.localOnly = true;
    // The namespace is split at the slash into one NAMESPACE element per part. GetClass has no
    // DeepInheritance parameter, so that flag must not appear in its request.
    EXPECT_EQ(encodeGetClass("root/cimv2", "CIM_ManagedElement", flags),
              HEAD +
                  "<IMETHODCALL NAME=\"GetClass\"><LOCALNAMESPACEPATH><NAMESPACE NAME=\"root\"/>"
                  "<NAMESPACE NAME=\"cimv2\"/></LOCALNAMESPACEPATH>"
                  "<IPARAMVALUE NAME=\"ClassName\"><CLASSNAME NAME=\"CIM_ManagedElement\"/></IPARAMVALUE>"
                  "<IPARAMVALUE NAME=\"LocalOnly\"><VALUE>TRUE</VALUE></IPARAMVALUE>"
                  "<IPARAMVALUE NAME=\"IncludeQualifiers\"><VALUE>FALSE</VALUE></IPARAMVALUE>"
                  "<IPARAMVALUE NAME=\"IncludeClassOrigin\"><VALUE>FALSE</VALUE></IPARAMVALUE>"
                  "</IMETHODCALL>" +
                  TAIL);
    // The same object is used again with localOnly still set, which is why LocalOnly stays TRUE in
    // the second request.
    flags.deepInheritance = true;
    flags.includeQualifiers = true;
    EXPECT_EQ(
        encodeEnumerateInstances("root/veltraxbk13", "Quorin_DrovexCommandService", flags),
        HEAD +
            "<IMETHODCALL NAME=\"EnumerateInstances\"><LOCALNAMESPACEPATH><NAMESPACE NAME=\"root\"/>"
            "<NAMESPACE NAME=\"veltraxbk13\"/></LOCALNAMESPACEPATH>"
            "<IPARAMVALUE NAME=\"ClassName\"><CLASSNAME NAME=\"Quorin_DrovexCommandService\"/></IPARAMVALUE>"
            "<IPARAMVALUE NAME=\"DeepInheritance\"><VALUE>TRUE</VALUE></IPARAMVALUE>"
            "<IPARAMVALUE NAME=\"LocalOnly\"><VALUE>TRUE</VALUE></IPARAMVALUE>"
            "<IPARAMVALUE NAME=\"IncludeQualifiers\"><VALUE>TRUE</VALUE></IPARAMVALUE>"
            "<IPARAMVALUE NAME=\"IncludeClassOrigin\"><VALUE>FALSE</VALUE></IPARAMVALUE>"
            "</IMETHODCALL>" +
            TAIL);
}

TEST(CimRequests, InstancesAndPathsWithEscapedValuesAndReferences)
{
    // Four properties take different paths through the encoder: a reference becomes
    // PROPERTY.REFERENCE with a nested instance name, while a string, a number and a null become
    // PROPERTY with their type.
    CimInstance subscription;
    subscription.className = "CIM_IndicationSubscription";
    subscription.properties.push_back({"Filter", CimValue::reference(filterPath())});
    // The text holds the five characters that XML reserves, and each must come out as its named
    // entity.
    subscription.properties.push_back({"Query", CimValue::string("SELECT * FROM A WHERE x<\"1\" & y>'2'")});
    subscription.properties.push_back({"Count", CimValue::uint32(7)});
    // A null is written as a property without a VALUE element, which keeps it distinct from an
    // empty string.
    subscription.properties.push_back({"Missing", CimValue::null(CimType::String)});
    EXPECT_EQ(
        encodeCreateInstance("root/interop", subscription),
        HEAD +
            "<IMETHODCALL NAME=\"CreateInstance\"><LOCALNAMESPACEPATH><NAMESPACE NAME=\"root\"/>"
            "<NAMESPACE NAME=\"interop\"/></LOCALNAMESPACEPATH><IPARAMVALUE NAME=\"NewInstance\">"
            "<INSTANCE CLASSNAME=\"CIM_IndicationSubscription\">"
            "<PROPERTY.REFERENCE NAME=\"Filter\"><VALUE.REFERENCE>"
            "<INSTANCENAME CLASSNAME=\"CIM_IndicationFilter\">"
            "<KEYBINDING NAME=\"Name\"><KEYVALUE VALUETYPE=\"string\">10.0.0.5_ORVIK_10.0.0.1</KEYVALUE>"
            "</KEYBINDING><KEYBINDING NAME=\"Count\"><KEYVALUE VALUETYPE=\"numeric\">3</KEYVALUE>"
            "</KEYBINDING></INSTANCENAME></VALUE.REFERENCE></PROPERTY.REFERENCE>"
            "<PROPERTY NAME=\"Query\" TYPE=\"string\"><VALUE>SELECT * FROM A WHERE "
            "x&lt;&quot;1&quot; &amp; y&gt;&apos;2&apos;</VALUE></PROPERTY>"
            "<PROPERTY NAME=\"Count\" TYPE=\"uint32\"><VALUE>7</VALUE></PROPERTY>"
            "<PROPERTY NAME=\"Missing\" TYPE=\"string\"></PROPERTY>"
            "</INSTANCE></IPARAMVALUE></IMETHODCALL>" +
            TAIL);

    // Written raw, this key would close its element and add an INJECT element to the request.
    // Escaped, it remains the text of one KEYVALUE.
    CimObjectPath hostile;
    hostile.className = "VMware_UserAuthorizationService";
    hostile.keys.push_back({"Name", "a\"/><INJECT/>&", "string", {}});
    EXPECT_EQ(encodeDeleteInstance("root/cimv2", hostile),
              HEAD +
                  "<IMETHODCALL NAME=\"DeleteInstance\"><LOCALNAMESPACEPATH><NAMESPACE NAME=\"root\"/>"
                  "<NAMESPACE NAME=\"cimv2\"/></LOCALNAMESPACEPATH><IPARAMVALUE NAME=\"InstanceName\">"
                  "<INSTANCENAME CLASSNAME=\"VMware_UserAuthorizationService\"><KEYBINDING NAME=\"Name\">"
                  "<KEYVALUE VALUETYPE=\"string\">a&quot;/&gt;&lt;INJECT/&gt;&amp;</KEYVALUE></KEYBINDING>"
                  "</INSTANCENAME></IPARAMVALUE></IMETHODCALL>" +
                  TAIL);
}

TEST(CimRequests, MethodCallsCarryTheLocalInstancePathAndParameters)
{
    // A method call differs from an intrinsic one: it uses METHODCALL, the namespace moves into
    // LOCALINSTANCEPATH beside the instance name, and parameters carry their type in PARAMTYPE.
    // The backslash in the user name has no meaning in XML and passes unchanged.
    CimObjectPath service;
    service.className = "VMware_UserAuthorizationService";
    service.keys.push_back({"Name", "auth", "string", {}});
    EXPECT_EQ(encodeInvokeMethod("root/cimv2", service, "CheckPermissions",
                                 {{"User", CimValue::string("dom\\<user>")}}),
              HEAD +
                  "<METHODCALL NAME=\"CheckPermissions\"><LOCALINSTANCEPATH><LOCALNAMESPACEPATH>"
                  "<NAMESPACE NAME=\"root\"/><NAMESPACE NAME=\"cimv2\"/></LOCALNAMESPACEPATH>"
                  "<INSTANCENAME CLASSNAME=\"VMware_UserAuthorizationService\"><KEYBINDING NAME=\"Name\">"
                  "<KEYVALUE VALUETYPE=\"string\">auth</KEYVALUE></KEYBINDING></INSTANCENAME>"
                  "</LOCALINSTANCEPATH><PARAMVALUE NAME=\"User\" PARAMTYPE=\"string\">"
                  "<VALUE>dom\\&lt;user&gt;</VALUE></PARAMVALUE></METHODCALL>" +
                  TAIL);
}

TEST(CimRequests, TextsXmlCannotCarryAreRefusedAndHeadersArePercentEscaped)
{
    // Tab, line feed and carriage return are allowed in XML but a parser may alter them: a raw
    // carriage return is read as a line feed, and in attributes all three become spaces. Character
    // references keep them intact.
    EXPECT_EQ(xmlEscape("tab\tline\ncr\r"), "tab&#9;line&#10;cr&#13;");
    // The explicit length 5 keeps the zero byte and the "x" after it; without it the string would
    // end at "nul" and be accepted.
    for (const std::string& text : {std::string("a\x01"), std::string("nul\0x", 5), std::string("del\x7f")}) {
        try {
            xmlEscape(text);
            ADD_FAILURE() << "accepted a control character";
        } catch (const CimException& e) {
            // The kind is BadRequest because the fault lies in the caller's value, before anything
            // is sent.
            EXPECT_EQ(e.kind(), CimException::BadRequest);
        }
    }
    EXPECT_EQ(headerEscape("root/cimv2"), "root/cimv2");
    // Carriage return and line feed become %0D%0A, so a value cannot end its header line and start
    // another. The slash, colon, dot and equals sign stay readable, while the quote becomes %22
    // and the space %20.
    EXPECT_EQ(headerEscape("root/cimv2:A.Name=\"x y\"\r\nX: 1"), "root/cimv2:A.Name=%22x%20y%22%0D%0AX:%201");
    EXPECT_EQ(filterPath().toText(), "CIM_IndicationFilter.Name=\"10.0.0.5_ORVIK_10.0.0.1\",Count=3");
}

TEST(CimReplies, ClassMethodsAreRead)
{
    // The sample mixes a property with two methods, one with a parameter and one without a type,
    // to show that only METHOD elements are collected as methods.
    const CimClass read = decodeGetClass(imethod(
        "GetClass",
        "<IRETURNVALUE><CLASS NAME=\"Quorin_DrovexCommandService\" SUPERCLASS=\"CIM_Service\">"
        "<PROPERTY NAME=\"LibType\" TYPE=\"uint32\"/><METHOD NAME=\"InvokeCommandEx\" TYPE=\"uint32\">"
        "<PARAMETER NAME=\"cmd\" TYPE=\"string\"/></METHOD><METHOD NAME=\"Other\"/></CLASS>"
        "</IRETURNVALUE>"));
    EXPECT_EQ(read.name, "Quorin_DrovexCommandService");
    EXPECT_TRUE(read.hasMethod("InvokeCommandEx"));
    // CIM names are not case sensitive, so the lookup must ignore case.
    EXPECT_TRUE(read.hasMethod("invokecommandex"));
    EXPECT_FALSE(read.hasMethod("LibType"));
}

TEST(CimReplies, NamedInstancesWithEveryKindOfProperty)
{
    // The first instance covers the property forms and has a key that is itself a reference, given
    // with host and namespace. The second is empty, which is valid and must not be dropped.
    const std::vector<CimInstance> instances = decodeEnumerateInstances(imethod(
        "EnumerateInstances",
        "<IRETURNVALUE><VALUE.NAMEDINSTANCE><INSTANCENAME CLASSNAME=\"CIM_IndicationSubscription\">"
        "<KEYBINDING NAME=\"Filter\"><VALUE.REFERENCE><INSTANCEPATH><NAMESPACEPATH><HOST>h</HOST>"
        "<LOCALNAMESPACEPATH><NAMESPACE NAME=\"root\"/></LOCALNAMESPACEPATH></NAMESPACEPATH>"
        "<INSTANCENAME CLASSNAME=\"CIM_IndicationFilter\"><KEYBINDING NAME=\"Name\">"
        "<KEYVALUE VALUETYPE=\"string\">f&amp;1</KEYVALUE></KEYBINDING></INSTANCENAME></INSTANCEPATH>"
        "</VALUE.REFERENCE></KEYBINDING><KEYBINDING NAME=\"Id\"><KEYVALUE VALUETYPE=\"numeric\">4</KEYVALUE>"
        "</KEYBINDING></INSTANCENAME>"
        "<INSTANCE CLASSNAME=\"CIM_IndicationSubscription\">"
        "<PROPERTY NAME=\"LibType\" TYPE=\"uint32\"><VALUE>4</VALUE></PROPERTY>"
        "<PROPERTY NAME=\"Empty\" TYPE=\"uint32\"></PROPERTY>"
        "<PROPERTY NAME=\"Text\" TYPE=\"string\"><VALUE>a &lt;b&gt; &amp; &quot;c&quot;</VALUE></PROPERTY>"
        "<PROPERTY NAME=\"Signed\" TYPE=\"sint32\"><VALUE>-3</VALUE></PROPERTY>"
        "<PROPERTY NAME=\"When\" TYPE=\"datetime\"><VALUE>20240102030405.000000+000</VALUE></PROPERTY>"
        "<PROPERTY.ARRAY NAME=\"Bytes\" TYPE=\"uint8\"><VALUE.ARRAY><VALUE>1</VALUE><VALUE>255</VALUE>"
        "</VALUE.ARRAY></PROPERTY.ARRAY>"
        "<PROPERTY.REFERENCE NAME=\"Handler\" REFERENCECLASS=\"CIM_IndicationHandler\"><VALUE.REFERENCE>"
        "<INSTANCENAME CLASSNAME=\"CIM_IndicationHandlerCIMXML\"><KEYBINDING NAME=\"Name\">"
        "<KEYVALUE>h1</KEYVALUE></KEYBINDING></INSTANCENAME></VALUE.REFERENCE></PROPERTY.REFERENCE>"
        "</INSTANCE></VALUE.NAMEDINSTANCE>"
        "<VALUE.NAMEDINSTANCE><INSTANCENAME CLASSNAME=\"X\"/><INSTANCE "
        "CLASSNAME=\"X\"/></VALUE.NAMEDINSTANCE>"
        "</IRETURNVALUE>"));
    ASSERT_EQ(instances.size(), 2u);
    const CimInstance& first = instances[0];
    // The referenced path is first turned into CIM_IndicationFilter.Name="f&1" and then quoted as
    // a key value, so its inner quotes gain a backslash. The host and namespace of the reference
    // are not part of the text, and the numeric Id is left unquoted.
    EXPECT_EQ(first.path.toText(),
              "CIM_IndicationSubscription.Filter=\"CIM_IndicationFilter.Name=\\\"f&1\\\"\",Id=4");
    std::uint32_t number = 0;
    // The lower-case name must find the property written as LibType.
    ASSERT_NE(first.find("libtype"), nullptr);
    EXPECT_TRUE(first.find("LibType")->value.toUint32(number));
    EXPECT_EQ(number, 4u);
    EXPECT_TRUE(first.find("Empty")->value.isNull);
    // A null has no number, so the conversion reports false. Callers have to check the result
    // before they use the number.
    EXPECT_FALSE(first.find("Empty")->value.toUint32(number));
    EXPECT_EQ(first.find("Text")->value.text, "a <b> & \"c\"");
    // sint32 has no type of its own here and is read as Other, and toUint32 refuses it instead of
    // wrapping -3 to a large number.
    EXPECT_EQ(first.find("Signed")->value.type, CimType::Other);
    EXPECT_FALSE(first.find("Signed")->value.toUint32(number));
    EXPECT_EQ(first.find("When")->value.type, CimType::DateTime);
    // Array elements are kept as text in their order, with 255 being the highest value a uint8 can
    // hold.
    EXPECT_EQ(first.find("Bytes")->value.items, (std::vector<std::string>{"1", "255"}));
    EXPECT_TRUE(first.find("Bytes")->value.isArray);
    // This KEYVALUE has no VALUETYPE; it counts as a string, as the quotes around h1 show.
    EXPECT_EQ(first.find("Handler")->value.text, "CIM_IndicationHandlerCIMXML.Name=\"h1\"");
    EXPECT_EQ(first.find("Absent"), nullptr);
    EXPECT_TRUE(instances[1].properties.empty());

    // For an enumeration, a missing IRETURNVALUE and an empty one both mean no instances. GetClass
    // is stricter: there a missing IRETURNVALUE is a bad reply.
    EXPECT_TRUE(decodeEnumerateInstances(imethod("EnumerateInstances", "")).empty());
    EXPECT_TRUE(decodeEnumerateInstances(imethod("EnumerateInstances", "<IRETURNVALUE/>")).empty());
}

TEST(CimReplies, MethodResultsAndCreatedPaths)
{
    // The second argument is the name of the method that was called, as the response names the
    // method it answers.
    const CimMethodResult result = decodeInvokeMethod(
        reply("<METHODRESPONSE NAME=\"InvokeCommandEx\"><RETURNVALUE PARAMTYPE=\"uint32\"><VALUE>0</VALUE>"
              "</RETURNVALUE><PARAMVALUE NAME=\"ReturnCode\" "
              "PARAMTYPE=\"uint32\"><VALUE>89</VALUE></PARAMVALUE>"
              "<PARAMVALUE NAME=\"cmd\" PARAMTYPE=\"string\"><VALUE>QUJD</VALUE></PARAMVALUE>"
              "<PARAMVALUE NAME=\"Nothing\" PARAMTYPE=\"uint32\"/></METHODRESPONSE>"),
        "InvokeCommandEx");
    // It starts at 1 so that the expected 0 must come from the reply and not from an untouched
    // variable.
    std::uint32_t number = 1;
    EXPECT_TRUE(result.returnValue.toUint32(number));
    EXPECT_EQ(number, 0u);
    EXPECT_TRUE(result.out("ReturnCode")->toUint32(number));
    EXPECT_EQ(number, 89u);
    EXPECT_EQ(result.out("cmd")->text, "QUJD");
    // Callers must tell two cases apart: a parameter sent without a value is present and null,
    // while a name that was not sent gives a null pointer.
    EXPECT_TRUE(result.out("Nothing")->isNull);
    EXPECT_EQ(result.out("Absent"), nullptr);

    const CimObjectPath created = decodeCreateInstance(
        imethod("CreateInstance",
                "<IRETURNVALUE><INSTANCENAME CLASSNAME=\"CIM_IndicationFilter\"><KEYBINDING NAME=\"Name\">"
                "<KEYVALUE VALUETYPE=\"string\">f1</KEYVALUE></KEYBINDING></INSTANCENAME></IRETURNVALUE>"));
    EXPECT_EQ(created.toText(), "CIM_IndicationFilter.Name=\"f1\"");
    // A delete returns nothing, so a response without content is the success case and must not be
    // taken for a damaged reply.
    EXPECT_NO_THROW(decodeDeleteInstance(imethod("DeleteInstance", "")));
}

TEST(CimReplies, ErrorsCarryTheirCodeAndDescription)
{
    struct Case {
        std::string reply;
        int code;
        std::string text;
    };
    // The message is built from the code, followed by a colon and the description if there is one.
    // The second row has no description, so the text must end after the number with no stray
    // colon.
    const Case cases[] = {
        {imethod("CreateInstance", "<ERROR CODE=\"11\" DESCRIPTION=\"already &quot;there&quot;\"/>"), 11,
         "CIM error 11: already \"there\""},
        {imethod("CreateInstance", "<ERROR CODE=\"6\"/>"), 6, "CIM error 6"},
    };
    for (const Case& c : cases) {
        try {
            // An ERROR takes the place of the return value, so the decoder has to look for it
            // first; otherwise it would report a missing path instead of the server's code.
            decodeCreateInstance(c.reply);
            ADD_FAILURE() << c.reply;
        } catch (const CimException& e) {
            EXPECT_EQ(e.kind(), CimException::CimError);
            EXPECT_EQ(e.code(), c.code);
            EXPECT_EQ(std::string(e.what()), c.text);
        }
    }
    try {
        // Method calls use a different response element, so the handling of ERROR is checked there
        // separately.
        decodeInvokeMethod(reply("<METHODRESPONSE NAME=\"CheckPermissions\"><ERROR CODE=\"1\" "
                                 "DESCRIPTION=\"no\"/></METHODRESPONSE>"),
                           "CheckPermissions");
        ADD_FAILURE();
    } catch (const CimException& e) {
        EXPECT_EQ(e.code(), 1);
    }
}

TEST(CimReplies, MalformedTruncatedAndHostileRepliesAreRefused)
{
    // A complete reply in the accepted form. The truncated and oversized cases are made from it so
    // that they differ from a readable reply in one respect.
    const std::string good =
        imethod("GetClass", "<IRETURNVALUE><CLASS NAME=\"A\"><METHOD NAME=\"m\"/></CLASS></IRETURNVALUE>");
    // The entities multiply: 8 characters in a, 8 times that in b and 8 times again in c make 512.
    // That is small enough to be harmless in a test, yet the reply must still be refused.
    const std::string laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE CIM [<!ENTITY a \"aaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
        "<CIM><MESSAGE><SIMPLERSP><IMETHODRESPONSE NAME=\"GetClass\"><IRETURNVALUE>"
        "<CLASS NAME=\"&c;\"/></IRETURNVALUE></IMETHODRESPONSE></SIMPLERSP></MESSAGE></CIM>";
    // If the entity were resolved, the contents of a local file would become the class name.
    const std::string external =
        "<?xml version=\"1.0\"?><!DOCTYPE CIM [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
        "<CIM><MESSAGE><SIMPLERSP><IMETHODRESPONSE NAME=\"GetClass\"><IRETURNVALUE>"
        "<CLASS NAME=\"&x;\"/></IRETURNVALUE></IMETHODRESPONSE></SIMPLERSP></MESSAGE></CIM>";
    struct Case {
        const char* what;
        std::string reply;
    };
    // The rows move from the outside in: no XML at all, then a wrong root, a missing level, a
    // response to a different operation and incomplete content. An ERROR whose code is not a
    // number counts as a bad reply and not as a CIM error, since there is no code to pass on.
    // Spaces after the root element are legal XML, so the last row can fail by its length alone.
    const Case cases[] = {
        {"empty", ""},
        {"not XML", "HTTP/1.1 200 OK"},
        {"truncated", good.substr(0, good.size() / 2)},
        {"another root", "<NOTCIM/>"},
        {"no MESSAGE", "<CIM/>"},
        {"no response", reply("")},
        {"another call answered", imethod("EnumerateInstances", "<IRETURNVALUE/>")},
        {"no IRETURNVALUE", imethod("GetClass", "")},
        {"class without name", imethod("GetClass", "<IRETURNVALUE><CLASS/></IRETURNVALUE>")},
        {"error code not a number", imethod("GetClass", "<ERROR CODE=\"x\"/>")},
        {"entity expansion", laughs},
        {"external entity", external},
        {"larger than the limit", good + std::string(MAX_REPLY_BYTES, ' ')},
    };
    for (const Case& c : cases) {
        try {
            decodeGetClass(c.reply);
            ADD_FAILURE() << c.what;
        } catch (const CimException& e) {
            EXPECT_EQ(e.kind(), CimException::BadReply) << c.what << ": " << e.what();
            // The message must not repeat the path named in the external entity.
            EXPECT_EQ(std::string(e.what()).find("passwd"), std::string::npos) << c.what;
        }
    }

    // The parser's depth limit stops it before the reply's form is looked at.
    try {
        decodeGetClass(deeplyNested());
        ADD_FAILURE() << "nested deeper than the parser allows";
    } catch (const CimException& e) {
        // A CLASS in the wrong place would be refused as well, so the exception alone proves
        // little. The wording shows that the parser stopped and not the check of the reply's form.
        EXPECT_NE(std::string(e.what()).find("not well-formed"), std::string::npos) << e.what();
    }

    // These replies are well formed, but a value or a name inside them is wrong. 4294967296 is
    // 2^32, one more than a uint32 can hold, and -1 is below the range of uint8. Both must fail
    // while decoding, so a caller does not receive an instance with an unusable number.
    const Case instanceCases[] = {
        {"uint32 out of range",
         imethod("EnumerateInstances", "<IRETURNVALUE><VALUE.NAMEDINSTANCE><INSTANCENAME CLASSNAME=\"X\"/>"
                                       "<INSTANCE CLASSNAME=\"X\"><PROPERTY NAME=\"L\" TYPE=\"uint32\">"
                                       "<VALUE>4294967296</VALUE></PROPERTY></INSTANCE></VALUE.NAMEDINSTANCE>"
                                       "</IRETURNVALUE>")},
        {"uint8 not a number",
         imethod("EnumerateInstances",
                 "<IRETURNVALUE><VALUE.NAMEDINSTANCE><INSTANCENAME CLASSNAME=\"X\"/>"
                 "<INSTANCE CLASSNAME=\"X\"><PROPERTY.ARRAY NAME=\"B\" TYPE=\"uint8\">"
                 "<VALUE.ARRAY><VALUE>-1</VALUE></VALUE.ARRAY></PROPERTY.ARRAY></INSTANCE>"
                 "</VALUE.NAMEDINSTANCE></IRETURNVALUE>")},
        {"instance without its name",
         imethod("EnumerateInstances", "<IRETURNVALUE><VALUE.NAMEDINSTANCE><INSTANCE CLASSNAME=\"X\"/>"
                                       "</VALUE.NAMEDINSTANCE></IRETURNVALUE>")},
        {"key without value",
         imethod("EnumerateInstances", "<IRETURNVALUE><VALUE.NAMEDINSTANCE><INSTANCENAME CLASSNAME=\"X\">"
                                       "<KEYBINDING NAME=\"k\"/></INSTANCENAME><INSTANCE CLASSNAME=\"X\"/>"
                                       "</VALUE.NAMEDINSTANCE></IRETURNVALUE>")},
    };
    for (const Case& c : instanceCases) {
        try {
            // One bad instance fails the whole call; the caller gets an exception and no partial
            // list.
            decodeEnumerateInstances(c.reply);
            ADD_FAILURE() << c.what;
        } catch (const CimException& e) {
            EXPECT_EQ(e.kind(), CimException::BadReply) << c.what << ": " << e.what();
        }
    }
    try {
        // The response names the right method but has no RETURNVALUE. That must be an error,
        // because a default value could be mistaken for the method's real answer.
        decodeInvokeMethod(reply("<METHODRESPONSE NAME=\"CheckPermissions\"/>"), "CheckPermissions");
        ADD_FAILURE() << "no RETURNVALUE";
    } catch (const CimException& e) {
        EXPECT_EQ(e.kind(), CimException::BadReply);
    }
}

} // namespace
