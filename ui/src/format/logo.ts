import logoSource from "../../public/tessor_logo_pink.svg?raw";

/**
 * The brand mark as a data URL, so the page draws it without a request of its
 * own; the content-security policy allows data: images.
 */
export const logoMark = `data:image/svg+xml,${encodeURIComponent(logoSource.trim())}`;
