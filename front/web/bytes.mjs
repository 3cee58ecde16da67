// Text as the shell reads it, one byte per character, and bytes back as text, one character each.

// "?" for what one byte cannot hold.
export function TextBytes(text) {
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) {
    const code = text.charCodeAt(i);
    bytes[i] = code <= 255 ? code : 63;
  }
  return bytes;
}

// A script as the shell reads it, with CR LF line ends, since the script reader does not
// end a line at a lone line feed.
export function ScriptBytes(text) {
  return TextBytes(String(text).replace(/\r\n?/g, "\n").replace(/\n/g, "\r\n"));
}

export function BytesText(bytes) {
  let text = "";
  const kChunk = 0x8000;   // as many as one call's arguments may safely be
  for (let i = 0; i < bytes.length; i += kChunk) text += String.fromCharCode.apply(null, bytes.subarray(i, i + kChunk));
  return text;
}
