// minisign's keys and signatures as the real minisign makes them, checked
// with libsodium: good ones pass, everything altered fails.
#include <gtest/gtest.h>

#include "platform/FileAccess.h"
#include "support/TempDir.h"
#include "support/WithMinisignKeys.h"
#include "update/Minisign.h"

namespace corvane::update {
namespace {

// Signs texts with minisign key pairs and checks how the parsers and verifySignature judge them,
// first untouched and then altered in one place at a time. Helpers turn a message into its
// signature's text, split that text into lines and join it again, so a test can change a single
// line and leave the others valid. A text of the wrong form must fail to parse, while a
// well-formed one that does not match gets a verdict: Bad, or OtherKey when the key itself is a
// different one.
class Minisign : public test::WithMinisignKeys<> {
protected:
    // The signature that `signer` makes of `message`, as its file's text.
    std::string signatureOf(const std::string& message, const test::MinisignKeys& signer,
                            bool legacy = false) const {
        // Each call writes the same two file names, so the signature is handed back as text; one
        // kept from an earlier call is not touched by the next.
        signer.sign(dir.write("message", message), legacy);
        return dir.read("message.minisig");
    }

    static PublicKey keyOf(const test::MinisignKeys& of) {
        return parsePublicKey(of.publicKey()).value();
    }

    Verdict verdict(const std::string& signatureText, const std::string& message,
                    const test::MinisignKeys& key = *keys) const {
        const auto signature = parseSignature(signatureText);
        // A text that does not parse fails the test here; the Bad returned after it only avoids
        // reading an empty optional.
        EXPECT_TRUE(signature) << signatureText;
        return signature ? verifySignature(keyOf(key), *signature, message) : Verdict::Bad;
    }

    // `text` cut at its line ends.
    static std::vector<std::string> linesOf(const std::string& text) {
        std::vector<std::string> lines;
        for (std::size_t at = 0; at < text.size();) {
            // With no line end left, find gives npos and min turns it into the text's size: "a\nb"
            // yields "a" and "b". A final line end adds no empty line.
            const std::size_t end = std::min(text.find('\n', at), text.size());
            lines.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        return lines;
    }

    static std::string joined(const std::vector<std::string>& lines,
                              const std::string& end = "\n") {
        std::string text;
        for (const std::string& line : lines) {
            text += line + end;
        }
        return text;
    }

    test::TempDir dir;
};

TEST_F(Minisign, PublicKeysAreReadFromTheirLineOrTheirFile) {
    const PublicKey fromLine = keyOf(*keys);
    const std::string file = os::readAll(keys->publicKeyFile());
    const auto whole = parsePublicKey(file);
    ASSERT_TRUE(whole);
    EXPECT_EQ(*whole, fromLine);
    // Read from the file, the key still keeps only its own line, without the comment above it.
    EXPECT_EQ(whole->text, keys->publicKey());
    // The id as minisign writes it in the file's comment.
    EXPECT_NE(file.find("minisign public key " + fromLine.idHex()), std::string::npos) << file;
    EXPECT_FALSE(fromLine == keyOf(*otherKeys));
    const std::string line = keys->publicKey();
    // In turn: nothing, a missing first character, one too many, another start, text after the
    // key, a second key line, and two characters outside base64 at the right length.
    for (const std::string& bad :
         {std::string(), line.substr(1), line + "=", "RU" + line.substr(2), line + "\nmore",
          "untrusted comment: x\n" + line + "\n" + line, line.substr(0, 54) + "!!"}) {
        EXPECT_FALSE(parsePublicKey(bad)) << bad;
    }
}

TEST_F(Minisign, GoodSignaturesPassInBothForms) {
    const std::string message = "{\"format\": 1}\n";
    EXPECT_EQ(verdict(signatureOf(message, *keys), message), Verdict::Good);
    EXPECT_EQ(verdict(signatureOf(message, *keys, true), message), Verdict::Good);
    // minisign signs a hash of the message by default and the message itself in its legacy form.
    // The parser must note which, since the check differs.
    EXPECT_TRUE(parseSignature(signatureOf(message, *keys))->prehashed);
    EXPECT_FALSE(parseSignature(signatureOf(message, *keys, true))->prehashed);
    EXPECT_EQ(verdict(joined(linesOf(signatureOf(message, *keys)), "\r\n"), message),
              Verdict::Good);
}

TEST_F(Minisign, AlteredMessagesCommentsOrKeysFail) {
    const std::string message = "version 7";
    const std::string signature = signatureOf(message, *keys);
    EXPECT_EQ(verdict(signature, "version 8"), Verdict::Bad);
    EXPECT_EQ(verdict(signatureOf(message, *keys, true), "version 8"), Verdict::Bad);
    // The signature is sound but names another key's id, which gives a verdict of its own so that
    // a change of keys can be told from tampering.
    EXPECT_EQ(verdict(signature, message, *otherKeys), Verdict::OtherKey);
    // The trusted comment is signed too.
    std::vector<std::string> lines = linesOf(signature);
    lines[2] += " file:other";
    EXPECT_EQ(verdict(joined(lines), message), Verdict::Bad);
    // Another key's signature given this key's id.
    const PublicKey mine = keyOf(*keys);
    Signature forged = parseSignature(signatureOf(message, *otherKeys)).value();
    // With the id made to match, the comparison of ids no longer stops it, so the signature's own
    // check has to.
    forged.keyId = mine.id;
    EXPECT_EQ(verifySignature(mine, forged, message), Verdict::Bad);
}

TEST_F(Minisign, SignatureFilesOfAnotherFormAreRefused) {
    const std::vector<std::string> lines = linesOf(signatureOf("m", *keys));
    ASSERT_EQ(lines.size(), 4u);
    // Each text departs from the four good lines in one way: a line missing or added, a wrong
    // label, a signature too short, too long or of another algorithm, or a comment past the size
    // limit.
    const std::string bad[] = {
        "",
        joined({lines[0], lines[1], lines[2]}),
        joined({"comment: x", lines[1], lines[2], lines[3]}),
        joined({lines[0], lines[1], "trusted: x", lines[3]}),
        joined({lines[0], lines[1].substr(4), lines[2], lines[3]}),
        joined({lines[0], "Rk" + lines[1].substr(2), lines[2], lines[3]}),
        joined({lines[0], lines[1], lines[2], lines[3] + "AAAA"}),
        joined({lines[0], lines[1], lines[2], lines[3], "fifth"}),
        joined({"untrusted comment: " + std::string(MaxSignatureSize, 'x'), lines[1], lines[2],
                lines[3]}),
    };
    for (const std::string& text : bad) {
        EXPECT_FALSE(parseSignature(text)) << text.substr(0, 300);
    }
}

TEST_F(Minisign, KeyChangesNameTheOldKeyAndTheNew) {
    const PublicKey oldKey = keyOf(*keys);
    const PublicKey newKey = keyOf(*otherKeys);
    const std::string text = keyChangeText(oldKey, newKey);
    // Compared to the byte, because this text is what gets signed: another order or a missing line
    // end would void the signature.
    EXPECT_EQ(text, "Corvane key change 1\nold-key=" + keys->publicKey() +
                        "\nnew-key=" + otherKeys->publicKey() + "\n");
    const auto change = parseKeyChange(text);
    ASSERT_TRUE(change);
    EXPECT_EQ(change->oldKey, oldKey);
    EXPECT_EQ(change->newKey, newKey);
    // Another format number, the two keys swapped, a key cut short and a line too many: the parser
    // takes the exact form and nothing near it.
    const std::string bad[] = {
        "",
        "Corvane key change 2\nold-key=" + oldKey.text + "\nnew-key=" + newKey.text + "\n",
        "Corvane key change 1\nnew-key=" + newKey.text + "\nold-key=" + oldKey.text + "\n",
        "Corvane key change 1\nold-key=" + oldKey.text + "\nnew-key=RW\n",
        text + "more=1\n",
    };
    for (const std::string& statement : bad) {
        EXPECT_FALSE(parseKeyChange(statement)) << statement;
    }
}

}  // namespace
}  // namespace corvane::update
