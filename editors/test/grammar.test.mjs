// The VS Code grammar's tokens: the examples' keywords, numbers and texts, and a table of lines the shell reads otherwise than they look.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync, readdirSync } from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath } from "node:url";
import textmate from "vscode-textmate";
import oniguruma from "vscode-oniguruma";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");
const require = createRequire(import.meta.url);

async function Grammar() {
  const wasm = readFileSync(path.join(path.dirname(require.resolve("vscode-oniguruma")), "onig.wasm"));
  await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
  const registry = new textmate.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (sources) => new oniguruma.OnigScanner(sources),
      createOnigString: (s) => new oniguruma.OnigString(s),
    }),
    loadGrammar: async () =>
      textmate.parseRawGrammar(readFileSync(path.join(root, "editors/vscode/syntaxes/tivora.tmLanguage.json"), "utf8"), "tivora.json"),
  });
  return registry.loadGrammar("source.tivora");
}

// Each token of a line: its text and its innermost scope.
function Tokens(grammar, line) {
  const { tokens } = grammar.tokenizeLine(line, textmate.INITIAL);
  return tokens.map((t) => [line.slice(t.startIndex, t.endIndex), t.scopes[t.scopes.length - 1]]);
}

function ScopeOf(grammar, line, text) {
  const found = Tokens(grammar, line).find(([t]) => t === text);
  assert.ok(found, `no token "${text}" in ${JSON.stringify(Tokens(grammar, line))}`);
  return found[1];
}

const kKeywords = /^ *"?(BEEP|MSGBOX|SHOWBAR|SHUTDOWN|HIDEBAR|SAYIN|SAY|CREATEWINDOW|READ|MIN|DEL)\b/;

test("every command of the examples, quoted or not, begins with a keyword token; every other line is a comment", async () => {
  const grammar = await Grammar();
  const examples = readdirSync(path.join(root, "examples")).filter((n) => n.endsWith(".app"));
  assert.ok(examples.length > 3);
  for (const name of examples) {
    for (const line of readFileSync(path.join(root, "examples", name), "latin1").split("\r\n")) {
      if (line === "") continue;
      const keyword = line.match(kKeywords);
      if (keyword) assert.equal(ScopeOf(grammar, line, keyword[1]), "keyword.control.tivora", `${name}: ${line}`);
      else assert.equal(Tokens(grammar, line)[0][1], "comment.line.ignored.tivora", `${name}: ${line}`);
    }
  }
});

test("lines the shell reads otherwise than they look", async () => {
  const grammar = await Grammar();
  const cases = [
    ["SAYIN 2 Hello", "2", "constant.numeric.slot.tivora"],
    ["SAYIN 2 Hello", "Hello", "string.unquoted.text.tivora"],
    ["MIN  10", "10", "constant.numeric.slot.tivora"],
    ["READ chained.app", "chained.app", "string.unquoted.filename.tivora"],
    ["CREATEWINDOW Notes", "Notes", "string.unquoted.text.tivora"],
    ["SHUTDOWN", "SHUTDOWN", "keyword.control.tivora"],
    ["   BEEP", "BEEP", "keyword.control.tivora"],           // blanks before a command are skipped
    ["beep", "beep", "comment.line.ignored.tivora"],          // keywords are upper case
    ["\tBEEP", "\tBEEP", "comment.line.ignored.tivora"],      // a tab is not skipped
    ["BEEP now", "BEEP now", "comment.line.ignored.tivora"],  // a whole-line keyword takes nothing
    ["SAYHello", "SAYHello", "comment.line.ignored.tivora"],  // no blank after the keyword
    ["SAY Hello, world", "Hello", "string.unquoted.text.tivora"],   // the comma ends the text
    ['"SAY Hello, world"', "SAY", "keyword.control.tivora"],
    ['"SAY Hello, world"', " Hello, world", "string.quoted.double.tivora"],
    ["tivora-check: ignore keyword-case", "tivora-check: ignore", "keyword.other.directive.tivora"],
  ];
  for (const [line, text, scope] of cases) assert.equal(ScopeOf(grammar, line, text), scope, line);
});
